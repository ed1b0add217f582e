"""The cue files the game plays from its working directory, and which press plays which, as
the program tells them."""

import os
import shutil
import tempfile

from support import program

CUE_FILES = program.cue_files()
CUE_NAMES = tuple(os.path.splitext(file)[0] for file in CUE_FILES)
RED, YELLOW, GREEN = range(3)  # the lamps, in the order the program lists them


def cue_file_of_press(kind, lamp=None):
    """The file of the cue that a press of the kind, "brake" or "drive", plays once the lamp
    (RED, YELLOW, GREEN) lit, or before the round's lamp; None for none."""
    cues = program.press_cues()[kind]
    return cues["early"] if lamp is None else cues["lit"][lamp]


def cue_of_press(kind, lamp=None):
    """The name of that cue, its file's without the extension, as in CUE_NAMES."""
    file = cue_file_of_press(kind, lamp)
    return None if file is None else os.path.splitext(file)[0]


def copy_cues(source, workdir, names=CUE_NAMES):
    for name in names:
        shutil.copy(os.path.join(source, name + ".wav"), workdir)


def fresh_cue_folder(source):
    """A new temporary folder holding the cues; the caller removes it."""
    folder = tempfile.mkdtemp(prefix="blitzstopp-cues-")
    copy_cues(source, folder)
    return folder
