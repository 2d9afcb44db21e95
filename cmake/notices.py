# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The notices of everything a shipped program holds, made from its link: which objects and
archive members went into it, whose they are, and the licence texts that those owners ask to
travel with it. An input that no component below claims fails the build, naming it, so that
a new dependency cannot ship unnamed.

Usage:
  python3 cmake/notices.py record INPUTS -- LINK COMMAND...
      runs a link that prints its inputs (wasm-ld --trace) and keeps them in INPUTS
  python3 cmake/notices.py write PLATFORM INPUTS NOTICES --version V [--freeglut DOCS]
      [--emscripten ROOT]
      PLATFORM: windows (INPUTS is GNU ld's map; DOCS holds freeglut's COPYING and
      changelog) or web (INPUTS is wasm-ld's trace; ROOT is Emscripten's folder)
"""
import argparse
import dataclasses
import os
import re
import subprocess
import sys
import textwrap

# The source files of the MinGW-w64 runtime's gdtoa (David M. Gay's conversions), whose
# licence asks for its notice; mingw_pformat.c uses it and carries the same notice.
GDTOA = ("arithchk dmisc dtoa g__fmt g_dfmt g_ffmt g_xfmt gdtoa gethex gmisc hd_init hexnan "
         "misc qnan smisc strtodg strtodnrp strtof strtopx sum ulp mingw_pformat").split()


@dataclasses.dataclass
class Component:
    name: str
    licence: str
    claims: str  # a regular expression over an input: PATH or PATH(MEMBER)
    texts: list = dataclasses.field(default_factory=list)  # each a callable giving a text
    version: str = ""  # where empty, the version of the Debian package of what is linked
    always: bool = False  # held whatever the link takes (the page's runtime script)
    linked: list = dataclasses.field(default_factory=list)


def linked_inputs(path, kind):
    """The link's inputs, each PATH or PATH(MEMBER): from GNU ld's map, the object files it
    loaded and the archive members it took; from wasm-ld's trace, every line."""
    with open(path) as file:
        lines = file.read().splitlines()
    if kind == "web":
        return sorted({line.strip() for line in lines if line.strip()})
    inputs, members = set(), False
    for line in lines:
        if line.startswith("Archive member included"):
            members = True
        elif members and re.match(r"(Discarded input sections|Memory Configuration)", line):
            members = False
        elif members and line and not line[0].isspace():
            inputs.add(line.split()[0])
        elif line.startswith("LOAD ") and line.endswith(".o"):
            inputs.add(line[5:])
    return sorted(inputs)


def debian_package(path):
    """The Debian package that installed a file, or None."""
    found = subprocess.run(["dpkg", "-S", os.path.realpath(path)],
                           capture_output=True,
                           text=True,
                           check=False).stdout
    return found.split(":")[0] if found else None


def package_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                          capture_output=True,
                          text=True,
                          check=True).stdout


def copyright_paragraphs(package):
    """The paragraphs of a package's machine-readable copyright file, each a dict of fields."""
    with open(f"/usr/share/doc/{package}/copyright") as file:
        text = file.read()
    paragraphs = []
    for block in re.split(r"\n\s*\n", text):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + line
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def unfold(value):
    """A field's continuation lines as plain text: one space less, and '.' for a blank line."""
    return "\n".join("" if line.strip() == "." else line[1:] if line[:1] == " " else line
                     for line in value.splitlines()).strip()


def debian_notice(package, files, licence=None):
    """The copyright and licence text that a package's copyright file gives for its files that
    match a pattern (as the file writes it, mingw-w64-crt/gdtoa/* say): the licence named, or
    else the one it gives them, where the paragraph holds no text of its own from the
    paragraph of that licence alone."""

    def text():
        paragraphs = copyright_paragraphs(package)
        chosen = next(p for p in paragraphs if files in p.get("Files", "").split())
        name, _, body = chosen["License"].partition("\n")
        if licence or not body.strip():
            body = next(
                p["License"] for p in paragraphs
                if "Files" not in p and p.get("License", "").startswith((licence or name) +
                                                                        "\n")).partition("\n")[2]
        return f"Copyright {unfold(chosen['Copyright'])}\n\n{unfold(body)}"

    return text


def file_notice(path):

    def text():
        with open(path, encoding="utf-8", errors="replace") as file:
            lines = [line.rstrip() for line in file.read().splitlines()]
        return textwrap.dedent("\n".join(lines)).strip("\n")

    return text


def windows_components(args):
    docs = args.freeglut
    with open(os.path.join(docs, "changelog")) as changelog:
        freeglut_version = re.match(r"\S+ \(([^-)]+)", changelog.readline()).group(1)
    return [
        Component("freeglut", "X11", r"deps/lib/libglut\.a\(",
                  [file_notice(os.path.join(docs, "COPYING"))], freeglut_version),
        Component("gdtoa, in the MinGW-w64 runtime", "Lucent",
                  r"/libmingwex\.a\(lib32_libmingwex_a-(%s)\.o\)" % "|".join(GDTOA),
                  [debian_notice("mingw-w64-common", "mingw-w64-crt/gdtoa/*")]),
        Component("the MinGW-w64 runtime", "ZPL-2.1, its start-up code in the public domain",
                  r"/i686-w64-mingw32/lib/(\.\./lib/)?(crt2\.o|lib\w+\.a\()",
                  [debian_notice("mingw-w64-common", "*")]),
        Component("GCC's runtime: libgcc, and libstdc++'s inline code from its headers",
                  "GPL-3.0-or-later WITH GCC-exception-3.1, which asks for no notice",
                  r"/gcc/i686-w64-mingw32/[^/]+/(crtbegin\.o|crtend\.o|libgcc\.a\()"),
    ]


def web_components(args):
    root = args.emscripten
    with open(os.path.join(root, "emscripten-version.txt")) as file:
        version = file.read().strip().strip('"')
    return [
        Component(
            "the C library: musl, with Emscripten's additions (under Emscripten's "
            "licence, below)", "MIT", r"/libc\.a\(",
            [file_notice(os.path.join(root, "system/lib/libc/musl/COPYRIGHT"))],
            "as in Emscripten " + version),
        Component("Emscripten's runtime (spirelle.js) and system libraries",
                  "MIT OR NCSA, used here under MIT",
                  r"/lib(GL|stubs|html5|emmalloc)[\w-]*\.a\(",
                  [debian_notice("emscripten", "*", "Expat")],
                  version,
                  always=True),
        Component(
            "libc++ and libc++abi", "Apache-2.0 WITH LLVM-exception, which asks for no "
            "notice of what a program holds", r"/libc\+\+(abi)?[\w-]*\.a\(", [],
            "as in Emscripten " + version),
        # libcompiler_rt.a in Debian 12's and 13's Emscripten, libclang_rt.builtins.a in later ones.
        Component(
            "compiler-rt", "Apache-2.0 WITH LLVM-exception, which asks for no notice of "
            "what a program holds", r"/lib(compiler_rt|clang_rt\.builtins)[\w-]*\.a\(", [],
            "as in Emscripten " + version),
        Component("dlmalloc", "CC0-1.0 (public domain)", r"/libdlmalloc[\w-]*\.a\(", [],
                  "as in Emscripten " + version),
    ]


def write(args):
    own = Component("Spirelle", "MIT", r"^(CMakeFiles/|[^/]*libspirelle_\w+\.a)")
    components = [
        own, *(windows_components if args.platform == "windows" else web_components)(args)
    ]
    unclaimed = []
    for item in linked_inputs(args.inputs, args.platform):
        owner = next((c for c in components if re.search(c.claims, item)), None)
        if owner is None:
            unclaimed.append(item)
        else:
            owner.linked.append(item)
    if unclaimed:
        sys.exit("cmake/notices.py: no component claims what the link took from "
                 f"{', '.join(unclaimed)}: add it, with its licence, to cmake/notices.py")
    out = [
        f"Spirelle {args.version}: the notices of what it holds",
        "",
        textwrap.fill(
            "Spirelle is released under the MIT licence (LICENSE.txt). Its program also holds "
            "parts of the components below, as its link took them; each follows, with its "
            "version, its licence, what of it the program holds, and the notice that its "
            "licence asks to go with every copy.", 78),
    ]
    for component in components[1:]:
        if not component.linked and not component.always:
            continue
        version = component.version or package_version(
            debian_package(component.linked[0].split("(")[0]))
        out += ["", "=" * 78, f"{component.name}, {version}", f"Licence: {component.licence}"]
        out.append(textwrap.fill("Held: " + held(component.linked), 78, subsequent_indent="  "))
        for text in component.texts:
            out += ["", text()]
    # A Windows program's text files have Windows' line ends.
    with open(args.notices, "w", newline="\r\n" if args.platform == "windows" else "\n") as file:
        file.write("\n".join(out) + "\n")


def held(inputs):
    """What of a component the program holds, counted by library: 'libc.a, 45 members'."""
    counts = {}
    for item in inputs:
        path, _, member = item.partition("(")
        name = os.path.basename(path)
        counts[name] = counts.get(name, 0) + (1 if member else 0)
    if not counts:
        return "the runtime script itself"
    return "; ".join(f"{name}, {n} member{'s' if n != 1 else ''}" if n else name
                     for name, n in sorted(counts.items()))


def record(args):
    """Runs the link, keeping the lines that name its inputs and passing the rest on."""
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    result = subprocess.run(command, stdout=subprocess.PIPE, text=True, check=False)
    named = [
        line for line in result.stdout.splitlines() if os.path.exists(line.split("(")[0].strip())
    ]
    sys.stdout.write("".join(line + "\n" for line in result.stdout.splitlines()
                             if line not in named))
    if "--trace" in " ".join(command) and result.returncode == 0:
        with open(args.inputs, "w") as file:
            file.write("\n".join(named) + "\n")
    return result.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="action", required=True)
    recording = commands.add_parser("record")
    recording.add_argument("inputs")
    recording.add_argument("command", nargs=argparse.REMAINDER)
    writing = commands.add_parser("write")
    writing.add_argument("platform", choices=("windows", "web"))
    writing.add_argument("inputs")
    writing.add_argument("notices")
    writing.add_argument("--version", required=True)
    writing.add_argument("--freeglut")
    writing.add_argument("--emscripten")
    args = parser.parse_args()
    if args.action == "record":
        sys.exit(record(args))
    write(args)


if __name__ == "__main__":
    main()
