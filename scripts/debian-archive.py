#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""Prints the Debian archive that this machine's apt sources name, and on a second line its
security archive (empty when none is named): the addresses that a root of another Debian release
is made from, so that it reaches Debian as the machine does, through its own mirror.

Usage: scripts/debian-archive.py

The sources are apt's: /etc/apt/sources.list and /etc/apt/sources.list.d/, in one-line
(*.list) and deb822 (*.sources) form. A suite is known as apt knows it, by the Release file
that apt fetched for it into /var/lib/apt/lists/, whatever the sources call it (bookworm,
stable, oldstable-updates, ...): the archive is the first "deb" entry with a suite whose
Release file says "Origin: Debian" and "Label: Debian", and the security archive the first
whose says "Label: Debian-Security". A suite whose Release file apt has not fetched counts
only by its name: the release's codename (VERSION_CODENAME in /etc/os-release) or
CODENAME-updates, and CODENAME-security. Without an archive it says so in one line on standard
error and exits with status 1.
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


def list_name(uri, suite):
    """The name that apt gives the Release file of an archive's suite in its lists folder: the
    address without its scheme or credentials, some characters escaped, each "/" an "_"."""
    address = re.sub(r"^[a-z0-9+.-]+://([^/@]*@)?", "", uri.rstrip("/") + f"/dists/{suite}/")
    address = re.sub(r"^\[([^]]*)\]", r"\1", address)  # an IPv6 host goes without its brackets
    quoted = "".join(f"%{ord(c):02x}" if c in '\\|{}[]<>"^~_=!@#$%&*' or not " " < c < "\x7f" else c
                     for c in address)
    return quoted.replace("/", "_")


def release_fields(lists, uri, suite):
    """The fields of the Release file that apt fetched for the suite, signed (InRelease) or not;
    empty where it has fetched none, or none that this user may read."""
    for name in ("InRelease", "Release"):
        try:
            text = pathlib.Path(lists, list_name(uri, suite) + name).read_text(errors="replace")
        except OSError:
            continue
        fields = {}
        for field, value in re.findall(r"^(Origin|Label|Suite|Codename): *(.*?) *$", text, re.M):
            fields.setdefault(field, value)
        return fields
    return {}


def archive_for(entries, codename, security=False, lists="/var/lib/apt/lists"):
    """The first fetchable address of a binary entry with a suite of Debian's archive (or its
    security archive), by the suite's Release file, or by its name where apt fetched none."""
    label, names = (("Debian-Security", {codename + "-security"}) if security else
                    ("Debian", {codename, codename + "-updates"}))
    for entry in entries:
        if "deb" not in entry.types:
            continue
        for uri in filter(FETCHABLE.match, entry.uris):
            for suite in entry.suites:
                fields = release_fields(lists, uri, suite)
                if fields and (fields.get("Origin"), fields.get("Label")) == ("Debian", label) or (
                        not fields and codename and suite in names):
                    return uri.rstrip("/")
    return None


def unfetched(entries, lists):
    """The suites of fetchable binary entries without a Release file that can be read."""
    return sorted({
        suite
        for entry in entries if "deb" in entry.types for uri in filter(FETCHABLE.match, entry.uris)
        for suite in entry.suites if not release_fields(lists, uri, suite)
    })


def codename(os_release):
    match = re.search(r'^VERSION_CODENAME="?([^"\n]*)"?$', os_release, re.M)
    return match.group(1) if match else ""


def main(argv, root="/"):
    if argv[1:]:
        sys.stderr.write(f"usage: {argv[0]}\n")
        return 2
    release = codename(pathlib.Path(root, "etc/os-release").read_text())
    entries = entries_of(pathlib.Path(root, "etc/apt"))
    lists = pathlib.Path(root, "var/lib/apt/lists")
    archive = archive_for(entries, release, lists=lists)
    if not archive:
        missing = unfetched(entries, lists)
        sys.stderr.write(
            "this machine's apt sources (/etc/apt/sources.list, /etc/apt/sources.list.d/) name no "
            "Debian archive" +
            (f" (no Release file that apt fetched can be read for {', '.join(missing)}:"
             " apt-get update fetches them)" if missing else "") + "\n")
        return 1
    print(archive, archive_for(entries, release, security=True, lists=lists) or "", sep="\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
