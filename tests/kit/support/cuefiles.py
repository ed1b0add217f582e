"""The cue files the game plays from its working directory, as the program lists them."""

import os
import shutil
import tempfile

from support import program

CUE_FILES = program.cue_files()
CUE_NAMES = tuple(os.path.splitext(file)[0] for file in CUE_FILES)


def copy_cues(source, workdir, names=CUE_NAMES):
    for name in names:
        shutil.copy(os.path.join(source, name + ".wav"), workdir)


def fresh_cue_folder(source):
    """A new temporary folder holding the cues; the caller removes it."""
    folder = tempfile.mkdtemp(prefix="blitzstopp-cues-")
    copy_cues(source, folder)
    return folder
