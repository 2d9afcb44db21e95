# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The archive that a root of another Debian release is made from (scripts/debian-archive.py),
read from a machine's apt sources in both of apt's forms, its suites known by the Release files
that apt fetched, whatever the sources call them."""
import contextlib
import importlib.util
import io
import pathlib
import re
import shutil
import sys
import tempfile
import unittest

from tests.e2e.harness import run, run_suite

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

# Release files as apt keeps them (named by list_name): Debian's suites by other names than
# the release's, and two origins' that carry no release of Debian.
RELEASES = {
    ("http://m.invalid/debian", "stable"): "Origin: Debian\nLabel: Debian\n",
    ("http://s.invalid/debian", "stable-security"): "Origin: Debian\nLabel: Debian-Security\n",
    ("http://b.invalid/debian", "stable-backports"): "Origin: Debian\nLabel: Debian Backports\n",
    ("https://n.invalid/node", "nodistro"): "Origin: Node Source\nLabel: Node Source\n",
}
SOURCES = {
    "sources.list": "".join(f"deb {uri} {suite} main\n" for uri, suite in reversed(RELEASES))
}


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

    def test_a_release_files_name_is_the_one_apt_gives_it(self):
        suites = [("http://user:pw@mirror.invalid:8080/de_bi~an/", "stable/updates"),
                  ("https://[::1]:81/a=b!c", "sid"),
                  ("http://mirror.invalid/debian", "trixie-security")]
        with tempfile.TemporaryDirectory(prefix="spirelle-apt-") as folder:
            listing = pathlib.Path(folder, "sources.list")
            listing.write_text("".join(f"deb {uri} {suite} main\n" for uri, suite in suites))
            uris = run("apt-get", "-o", f"Dir::Etc::SourceList={listing}", "-o",
                       f"Dir::Etc::SourceParts={folder}/parts", "-o",
                       f"Dir::State::Lists={folder}/lists", "--print-uris", "update").stdout
        names = re.findall(r"^'\S+' (\S+)InRelease ", uris, re.M)
        self.assertEqual(sorted(names), sorted(archive.list_name(*suite) for suite in suites))

    def machine(self, os_release, files, releases=None):
        root = pathlib.Path(tempfile.mkdtemp(prefix="spirelle-apt-"))
        self.addCleanup(shutil.rmtree, root)
        (root / "etc/apt/sources.list.d").mkdir(parents=True)
        (root / "var/lib/apt/lists").mkdir(parents=True)
        (root / "etc/os-release").write_text(os_release)
        for name, text in files.items():
            (root / "etc/apt" / name).write_text(text)
        for i, ((uri, suite), fields) in enumerate((releases or {}).items()):
            signed = f"-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA512\n\n{fields}SHA256:\n"
            name, text = ("InRelease", signed) if i % 2 else ("Release", fields)
            (root / "var/lib/apt/lists" / (archive.list_name(uri, suite) + name)).write_text(text)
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
                self.assertIn("name no Debian archive", err)

    def test_suites_by_any_name_are_known_by_their_release_files(self):
        for release in ("bookworm", "trixie"):
            self.assertEqual(self.machine(f"VERSION_CODENAME={release}\n", SOURCES, RELEASES),
                             (0, "http://m.invalid/debian\nhttp://s.invalid/debian\n", ""))
        # Before apt-get update, a name is only a name; the line says which it could not read.
        status, out, err = self.machine("VERSION_CODENAME=bookworm\n", SOURCES)
        self.assertEqual((status, out), (1, ""))
        self.assertTrue(
            err.endswith(" (no Release file that apt fetched can be read for nodistro,"
                         " stable, stable-backports, stable-security: apt-get update"
                         " fetches them)\n"), err)


if __name__ == "__main__":
    run_suite(sys.argv[1:])
