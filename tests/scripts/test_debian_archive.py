# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The archive that a root of another Debian release is made from (scripts/debian-archive.py),
read from a machine's apt sources in both of apt's forms."""
import contextlib
import importlib.util
import io
import pathlib
import shutil
import sys
import tempfile
import unittest

from tests.e2e.harness import run_suite

_spec = importlib.util.spec_from_file_location(
    "debian_archive",
    pathlib.Path(__file__).resolve().parents[2] / "scripts" / "debian-archive.py")
archive = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(archive)

ONE_LINE = """\
# deb http://commented.invalid/debian bookworm main
deb cdrom:[Debian GNU/Linux 12]/ bookworm main
deb file:/srv/debian bookworm main
deb-src http://sources.invalid/debian bookworm main
deb [ arch=amd64 signed-by=/usr/share/keyrings/k.gpg ] http://mirror.invalid/debian/ bookworm main
deb http://mirror.invalid/debian-security bookworm-security main  # security
"""
DEB822 = """\
Types: deb
URIs: https://other.invalid/node
Suites: nodistro
Components: main

Types: deb
Enabled: no
URIs: http://off.invalid/debian
Suites: bookworm

Types: deb-src deb
# http://snapshot.invalid/archive/debian/20250520T000000Z
URIs: mirror+file:/etc/apt/mirrors.txt
 http://mirror.invalid/debian
Suites: bookworm
  bookworm-updates
Components: main
"""


class Archive(unittest.TestCase):

    def test_the_release_and_its_security_suite_pick_the_entries(self):
        for name, entries in (("one-line", archive.one_line_entries(ONE_LINE)),
                              ("deb822", archive.deb822_entries(DEB822))):
            with self.subTest(form=name):
                # Comments, source entries, disabled ones and what the root cannot fetch (a
                # disc, a folder of this machine) are passed over; a trailing slash goes.
                self.assertEqual(archive.archive_for(entries, "bookworm"),
                                 "http://mirror.invalid/debian")
                self.assertEqual(archive.archive_for(entries, "trixie"), None)
        self.assertEqual(
            archive.archive_for(archive.one_line_entries(ONE_LINE), "bookworm-security"),
            "http://mirror.invalid/debian-security")
        self.assertEqual(archive.archive_for(archive.deb822_entries(DEB822), "bookworm-updates"),
                         "http://mirror.invalid/debian")

    def machine(self, os_release, files):
        root = pathlib.Path(tempfile.mkdtemp(prefix="spirelle-apt-"))
        self.addCleanup(shutil.rmtree, root)
        (root / "etc/apt/sources.list.d").mkdir(parents=True)
        (root / "etc/os-release").write_text(os_release)
        for name, text in files.items():
            (root / "etc/apt" / name).write_text(text)
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            status = archive.main(["scripts/debian-archive.py"], root)
        return status, out.getvalue(), err.getvalue()

    def test_a_machine_prints_its_archives_in_apts_order_or_says_it_has_none(self):
        debian12 = 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nVERSION_CODENAME=bookworm\n'
        self.assertEqual(
            self.machine(
                debian12, {
                    "sources.list.d/a.sources": DEB822,
                    "sources.list.d/b.list": "deb http://later.invalid/debian bookworm main\n",
                    "sources.list.d/c.list.disabled": "deb http://off.invalid/debian bookworm main\n",
                    "sources.list": "deb http://first.invalid/debian bookworm main\n",
                }), (0, "http://first.invalid/debian\n\n", ""))
        self.assertEqual(
            self.machine(debian12, {"sources.list.d/debian.list": ONE_LINE}),
            (0, "http://mirror.invalid/debian\nhttp://mirror.invalid/debian-security\n", ""))
        for os_release, files in ((debian12, {
                "sources.list.d/a.sources": DEB822.replace("bookworm", "trixie")
        }), ("NAME=other\n", {"sources.list": ONE_LINE})):
            with self.subTest(os_release=os_release):
                status, out, err = self.machine(os_release, files)
                self.assertEqual((status, out), (1, ""))
                self.assertIn("name no Debian archive of its own release", err)


if __name__ == "__main__":
    run_suite(sys.argv[1:])
