"""What the tests of the real program, the benchmark and the package test share: the X
session, the game window on the screen and over the accessibility bus, the sound servers,
the X driver, the places of the program and its cues, and the program's own description of
its windows, controls and cues (program.py), which the build writes.

Imported as a package: CTest and bench.sh put its parent folder, tests/kit/, on PYTHONPATH.
"""
