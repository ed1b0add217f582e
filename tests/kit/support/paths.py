"""Where the program under test, its sample cues and its build folder are: CTest hands
them over in the environment; run by hand, the folder `build` of the working directory."""

import os


def _path(variable, default):
    return os.path.abspath(os.environ.get(variable, default))


def program():
    return _path("BLITZSTOPP_PROGRAM", "build/blitzstopp")


def sample_cues():
    """The folder of the three sample cues the build made."""
    return _path("BLITZSTOPP_CUES", "build/cues")


def build_folder():
    return _path("BLITZSTOPP_BUILD", "build")


def xdriver():
    """The test kit's X driver, which plays the program through the X server."""
    return _path("BLITZSTOPP_XDRIVER", "build/tests/kit/driver/xdriver")


def frametap():
    """The test kit's recorder of the keys and frame reports that reach the program."""
    return _path("BLITZSTOPP_FRAMETAP", "build/tests/kit/probe/frametap")


def presentation_tests():
    """The test program of the presentation clock, run on a Wayland compositor."""
    return _path("BLITZSTOPP_PRESENTATION_TESTS", "build/tests/wayland/wayland_presentation_tests")


def frame_timings_tests():
    """The test program of the X11 frame timings, run on an X display."""
    return _path("BLITZSTOPP_FRAME_TIMINGS_TESTS", "build/tests/x11/x11_frame_timings_tests")


def sound_output_tests():
    """The test program of the game's sound output, run against a sound server."""
    return _path("BLITZSTOPP_SOUND_OUTPUT_TESTS", "build/tests/sound/sound_output_tests")


def screencast():
    """The test kit's recorder of mutter's picture."""
    return _path("BLITZSTOPP_SCREENCAST",
                 os.path.join(build_folder(), "tests/kit/probe/screencast"))
