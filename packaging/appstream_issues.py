"""What AppStream's validator finds in the metainfo, against what each release's validator
is allowed to find there."""

import re
import subprocess

# The issues kept on purpose, by the validator's version (major.minor), each with its
# reason. The package's lintian override stands for the same ones (lintian/overrides).
ACCEPTED = {
    "0.16": {("unknown-tag", "developer"):
             "the developer element replaces developer_name in 1.0; 0.16 does not know it yet"},
    "1.0": {("url-homepage-missing", None): "Blitzstopp has no public homepage"},
}


def validate(command, path):
    """The validator's version and each issue that --strict would fail on, as (tag, hint)."""
    report = subprocess.run(
        ["appstreamcli", command, "--no-net", "--pedantic", "--format", "yaml", path],
        capture_output=True, text=True, timeout=60).stdout
    version = re.search(r"^Validator: (\d+\.\d+)", report, re.MULTILINE)
    if version is None:
        raise AssertionError(f"appstreamcli {command} wrote no report:\n{report}")
    found = set()
    for issue in re.split(r"^- ", report, flags=re.MULTILINE)[1:]:
        fields = dict(re.findall(r"^\s*(tag|severity|hint): (.*)$", issue, re.MULTILINE))
        if fields.get("severity") != "pedantic":
            found.add((fields.get("tag"), fields.get("hint")))
    return version.group(1), found


def assert_only_accepted(test, command, path):
    """Fails the test unless the validator finds exactly the issues accepted for its version."""
    version, found = validate(command, path)
    test.assertIn(version, ACCEPTED, f"no issues are known for AppStream {version}")
    test.assertEqual(found, set(ACCEPTED[version]), f"appstreamcli {command} {version}")
