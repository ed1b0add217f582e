"""The Debian package: built by CPack from a built tree, unpacked with dpkg -x into a
throw-away root, its files and control fields checked, passed by lintian, and its launcher
started in Xvfb."""

import configparser
import glob
import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import appstream_issues
from support import layout, paths
from support.cuefiles import CUE_FILES
from support.xsession import XSession

APP_ID = "de.quellmark.blitzstopp"
GAME = "usr/games/blitzstopp"
LAUNCHER = "usr/games/blitzstopp-launcher"
CHANGELOG = "usr/share/doc/blitzstopp/changelog.gz"
ICON_SIZES = os.environ["BLITZSTOPP_ICON_SIZES"].split(",")  # from assets/CMakeLists.txt
# Whether the package is built for a release whose lintian needs them (packaging/CMakeLists.txt).
LINTIAN_OVERRIDES = os.environ["BLITZSTOPP_LINTIAN_OVERRIDES"] == "ON"

EXPECTED_FILES = {
    GAME,
    LAUNCHER,
    *(f"usr/share/blitzstopp/{cue}" for cue in CUE_FILES),
    f"usr/share/applications/{APP_ID}.desktop",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    *(["usr/share/lintian/overrides/blitzstopp"] if LINTIAN_OVERRIDES else []),
    f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    *(f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES),
    "usr/share/doc/blitzstopp/copyright",
    CHANGELOG,
    "usr/share/man/man6/blitzstopp.6.gz",
    "usr/share/man/man6/blitzstopp-launcher.6.gz",
}


def run(*cmd, **kwargs):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, timeout=90,
                          **kwargs).stdout


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="blitzstopp-deb-")
        run("cpack", "--config", os.path.join(paths.build_folder(), "CPackConfig.cmake"), "-G", "DEB",
            "-B", cls.scratch)
        debs = glob.glob(os.path.join(cls.scratch, "*.deb"))
        if len(debs) != 1:
            raise AssertionError(f"expected one package, found {debs}")
        cls.deb = debs[0]
        cls.root = os.path.join(cls.scratch, "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_file_name_and_control_fields(self):
        self.assertEqual(os.path.basename(self.deb), "blitzstopp_1.0.0_amd64.deb")
        fields = dict(line.split(": ", 1) for line in
                      run("dpkg-deb", "-f", self.deb, "Package", "Version", "Section",
                          "Maintainer", "Depends").splitlines())
        self.assertEqual(fields["Package"], "blitzstopp")
        self.assertEqual(fields["Version"], "1.0.0")
        self.assertEqual(fields["Section"], "games")
        self.assertIn("@", fields["Maintainer"])
        depends = {d.strip().split(" ")[0] for d in fields["Depends"].split(",")}
        for package in ("libqt6widgets6", "libpulse0", "libjpeg62-turbo",
                        "fonts-liberation2", "fonts-dejavu-core", "qt6-qpa-plugins"):
            self.assertIn(package, depends)
        self.assertIn("reaction game", run("dpkg-deb", "-f", self.deb, "Description"))

    def test_files_in_place(self):
        found = {os.path.relpath(os.path.join(folder, name), self.root)
                 for folder, _, names in os.walk(self.root) for name in names}
        self.assertEqual(found, EXPECTED_FILES)
        for program in (GAME, LAUNCHER):
            self.assertTrue(os.access(self.path(program), os.X_OK), program)
        for cue in CUE_FILES:
            with open(self.path(f"usr/share/blitzstopp/{cue}"), "rb") as wave:
                header = wave.read(12)
            self.assertEqual((header[:4], header[8:]), (b"RIFF", b"WAVE"), cue)

    def test_desktop_entry_names_installed_files(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(self.path(f"usr/share/applications/{APP_ID}.desktop"), encoding="utf-8")
        desktop = entry["Desktop Entry"]
        # By its full path: a desktop session need not have /usr/games on its PATH.
        self.assertEqual(desktop["Exec"], "/" + LAUNCHER)
        self.assertTrue(os.path.isfile(
            self.path(f"usr/share/icons/hicolor/48x48/apps/{desktop['Icon']}.png")))
        self.assertEqual(desktop["StartupWMClass"], "blitzstopp")
        appstream_issues.assert_only_accepted(self, "validate-tree", self.root)

    def test_lintian_finds_no_error_or_warning(self):
        report = run("lintian", "--fail-on", "none", self.deb)
        complaints = [line for line in report.splitlines() if line.startswith(("E:", "W:"))]
        if complaints:
            self.fail("lintian:\n" + "\n".join(complaints))

    def test_game_manual_page_names_the_cues(self):
        with gzip.open(self.path("usr/share/man/man6/blitzstopp.6.gz"), "rt",
                       encoding="utf-8") as page:
            text = page.read()
        for cue in CUE_FILES:
            self.assertIn(cue, text)

    def test_changelog_names_this_version(self):
        version = run("dpkg-deb", "-f", self.deb, "Version").strip()
        with gzip.open(self.path(CHANGELOG), "rt", encoding="utf-8") as changelog:
            newest = re.match(r"blitzstopp \(([^)]+)\)", changelog.readline())
        self.assertIsNotNone(newest)
        self.assertEqual(newest.group(1), version)

    def test_launcher_runs_the_game_in_its_cue_folder(self):
        with XSession(self.path(LAUNCHER)) as x:
            game = x.start()
            window = x.find_window(layout.WELCOME, timeout=20)
            x.check_alive()
            # Desktops match the running window to its menu entry by this class.
            self.assertIn('"blitzstopp"', x.run("xprop", "-id", window, "WM_CLASS"))
            # exec replaced the shell: the launcher's process is the game itself.
            self.assertEqual(os.readlink(f"/proc/{game.pid}/exe"),
                             os.path.realpath(self.path(GAME)))
            self.assertEqual(os.readlink(f"/proc/{game.pid}/cwd"),
                             os.path.realpath(self.path("usr/share/blitzstopp")))


if __name__ == "__main__":
    unittest.main()
