"""What the tests of the real program, the benchmark and the package test share: the X
session, the game window on the screen and over the accessibility bus, the sound servers,
the X driver, and the places of the program and its cues.

Imported as a package: CTest and bench.sh put its parent folder, tests/kit/, on PYTHONPATH.
"""
