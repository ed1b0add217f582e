"""The metainfo as the validator of this machine's AppStream reads it."""

import os
import unittest

import appstream_issues

METAINFO = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                        "de.quellmark.blitzstopp.metainfo.xml")


class Metainfo(unittest.TestCase):
    def test_validator_finds_only_the_accepted_issues(self):
        appstream_issues.assert_only_accepted(self, "validate", METAINFO)


if __name__ == "__main__":
    unittest.main()
