"""The cue files the game plays from its working directory."""

import os
import shutil
import tempfile

CUE_NAMES = ("bremse", "hupe", "crash")
CUE_FILES = tuple(name + ".wav" for name in CUE_NAMES)


def copy_cues(source, workdir, names=CUE_NAMES):
    for name in names:
        shutil.copy(os.path.join(source, name + ".wav"), workdir)


def fresh_cue_folder(source):
    """A new temporary folder holding the three cues; the caller removes it."""
    folder = tempfile.mkdtemp(prefix="blitzstopp-cues-")
    copy_cues(source, folder)
    return folder
