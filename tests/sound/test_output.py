"""The game's sound output, without the program around it: its test program, run against
a sound server of the test's own (CTest runs it on PulseAudio)."""

import os
import subprocess
import unittest

from support import paths
from support.pulse import on_each_server


class Output:
    server = None  # the class of the sound server

    def test_the_output_on_this_server(self):
        with self.server() as server:
            result = subprocess.run([paths.sound_output_tests()],
                                    env=dict(os.environ, **server.client_env()),
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                    timeout=240)
        self.assertEqual(result.returncode, 0, result.stdout[-4000:] + result.stderr[-2000:])


globals().update(on_each_server(Output))


if __name__ == "__main__":
    unittest.main()
