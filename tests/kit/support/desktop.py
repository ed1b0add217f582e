"""The desktop a test of the real program runs on, named by BLITZSTOPP_DESKTOP: "xvfb"
(the default), a bare X server, or "mutter", GNOME's compositor with its Xwayland. Both
sessions take the same calls, so one test serves either."""

import os

from support.mutter import MutterSession
from support.xsession import XSession

SESSIONS = {"xvfb": XSession, "mutter": MutterSession}


def name():
    return os.environ.get("BLITZSTOPP_DESKTOP", "xvfb")


def Session(program, **kwargs):
    try:
        session = SESSIONS[name()]
    except KeyError:
        raise AssertionError(f"no desktop {name()!r}; known: {', '.join(SESSIONS)}") from None
    return session(program, **kwargs)
