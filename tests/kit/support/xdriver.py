"""The test kit's X driver (xdriver) in its play mode: one command, one line of JSON
back. It sends keys through XTest and sees, through DAMAGE, when the lamp's pixels arrive."""

import json
import subprocess


class Driver:
    def __init__(self, program, env):
        self.process = subprocess.Popen([program, "play"], env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)

    def ask(self, *words):
        self.process.stdin.write(" ".join(str(w) for w in words) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError("the X driver ended")
        return json.loads(line)

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.write("quit\n")
            self.process.stdin.flush()
            self.process.wait(10)
        self.process.stdin.close()
        self.process.stdout.close()
