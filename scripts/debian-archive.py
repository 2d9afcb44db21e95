#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""Prints the Debian archive that this machine's apt sources take its own release from, and on
a second line its security archive (empty when none is named): the addresses that a root of
another Debian release is made from, so that it reaches Debian as the machine does, through
its own mirror.

Usage: scripts/debian-archive.py

The sources are apt's: /etc/apt/sources.list and /etc/apt/sources.list.d/, in one-line
(*.list) and deb822 (*.sources) form. The archive is the first "deb" entry whose suites hold
the release's codename (VERSION_CODENAME in /etc/os-release); the security archive, the first
whose suites hold CODENAME-security. Without an archive it says so on standard error and exits
with status 1.
"""
import dataclasses
import pathlib
import re
import sys

# The schemes that debootstrap and then the root's own apt can fetch from. A file: archive is
# not one: the root cannot see the machine's folders.
FETCHABLE = re.compile(r"^(https?|ftp):")


@dataclasses.dataclass
class Entry:
    types: list
    uris: list
    suites: list


def one_line_entries(text):
    """The entries of a one-line sources list: "deb [options] URI SUITE [COMPONENT...]"."""
    entries = []
    for line in text.splitlines():
        line = re.sub(r"\[[^]]*\]", " ", line.split("#", 1)[0])
        words = line.split()
        if len(words) >= 3:
            entries.append(Entry([words[0]], [words[1]], [words[2]]))
    return entries


def deb822_entries(text):
    """The entries of a deb822 sources file: stanzas apart by blank lines, a field's value
    going on over the lines that start with a space; an entry with "Enabled: no" is off."""
    entries = []
    for stanza in re.split(r"\n\s*\n", text):
        fields, name = {}, None
        for line in stanza.splitlines():
            if line.startswith("#"):
                continue
            if line[:1].isspace() and name:
                fields[name] += " " + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                name = name.strip().lower()
                fields[name] = value.strip()
        if fields.get("enabled", "yes").lower() == "no":
            continue
        if {"types", "uris", "suites"} <= fields.keys():
            entries.append(
                Entry(fields["types"].split(), fields["uris"].split(), fields["suites"].split()))
    return entries


def entries_of(etc_apt):
    """Every entry of the sources under an apt configuration folder (/etc/apt), in the order
    apt reads them: sources.list, then sources.list.d's files by name."""
    folder = pathlib.Path(etc_apt)
    entries = []
    if (folder / "sources.list").is_file():
        entries += one_line_entries((folder / "sources.list").read_text())
    for path in sorted((folder / "sources.list.d").glob("*")):
        if path.suffix == ".list":
            entries += one_line_entries(path.read_text())
        elif path.suffix == ".sources":
            entries += deb822_entries(path.read_text())
    return entries


def archive_for(entries, suite):
    """The first fetchable address of a binary entry that carries the suite, or None."""
    for entry in entries:
        if "deb" in entry.types and suite in entry.suites:
            for uri in entry.uris:
                if FETCHABLE.match(uri):
                    return uri.rstrip("/")
    return None


def codename(os_release):
    match = re.search(r'^VERSION_CODENAME="?([^"\n]*)"?$', os_release, re.M)
    return match.group(1) if match else ""


def archives(root):
    """The archive and the security archive (or "") of the machine whose files are under root,
    or None where its sources name no archive for its release."""
    release = codename(pathlib.Path(root, "etc/os-release").read_text())
    entries = entries_of(pathlib.Path(root, "etc/apt"))
    archive = archive_for(entries, release) if release else None
    return archive and (archive, archive_for(entries, release + "-security") or "")


def main(argv, root="/"):
    if argv[1:]:
        sys.stderr.write(f"usage: {argv[0]}\n")
        return 2
    found = archives(root)
    if not found:
        sys.stderr.write("this machine's apt sources (/etc/apt/sources.list, "
                         "/etc/apt/sources.list.d/) name no Debian archive of its own release\n")
        return 1
    print(*found, sep="\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
