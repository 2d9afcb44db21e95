# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The documents against the tree: README.md and docs/*.md. Each relative link and anchor must
resolve; each path in backticks must name a file or folder of the tree; each script's "Usage:"
line must be the usage it prints, and a script must be named with options that its usage gives
and its code reads; a preset, CTest test or label must exist; the table of environment
variables in docs/testing.md must list exactly those that the code reads; and no test count
may stand outside the dated record, docs/performance.md. It checks names and figures, not
sentences: whether a claim is true is for the reader."""
import argparse
import functools
import json
import os
import pathlib
import re
import unittest

from tests.e2e.harness import run, run_suite

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The prefixes of the CTest tests that other builds than the desktop's define; each of those
# builds checks its own (OtherBuildsTests).
OTHER_BUILDS = {"web", "windows", "cross"}

# The build whose CTest tests this run knows and, for another build than the desktop's, the
# prefix of its tests; then the arguments left for unittest.
_parser = argparse.ArgumentParser(prog="python3 -m tests.scripts.test_documents",
                                  usage="%(prog)s --build-dir DIR [--only PREFIX] "
                                  "[unittest arguments]")
_parser.add_argument("--build-dir", required=True)
_parser.add_argument("--only", choices=sorted(OTHER_BUILDS))
ARGUMENTS, UNITTEST_ARGUMENTS = _parser.parse_known_args()
# The tree's own files: build folders, fetched packages and version control left out.
SKIPPED_FOLDERS = re.compile(r"^(build.*|dist|node_modules|\..*|__pycache__)$")
# The top folders of an installed layout (FHS), under the prefix or the root: not the tree's.
INSTALLED = {"bin", "sbin", "lib", "include", "share", "etc", "usr", "var"}
# The one document where figures of a day belong, each with its day, commit, machine and command.
RECORD = ROOT / "docs" / "performance.md"
# A count of tests or of their results: "405 passed", "12 skipped", "110 unit tests".
TEST_COUNT = re.compile(r"\b\d[\d,]* (?:passed|failed|skipped\b|(?:[\w-]+ ){0,2}tests?\b)")
# Environment variables that POSIX defines for every program, not this project's own.
POSIX_VARIABLES = {"PATH", "HOME", "TERM", "TMPDIR", "TZ", "LANG", "LC_ALL", "USER", "SHELL", "PWD"}


def tree_files(*suffixes):
    for folder, subfolders, files in os.walk(ROOT):
        subfolders[:] = [name for name in subfolders if not SKIPPED_FOLDERS.match(name)]
        for name in files:
            if name.endswith(suffixes):
                yield pathlib.Path(folder, name)


def documents():
    return [ROOT / "README.md", *sorted((ROOT / "docs").glob("*.md"))]


def code_units(text):
    """Each piece of code in a document, with its line: the text of an inline span in
    backticks (which may wrap a line), and each line of a fenced block."""
    fenced, prose = False, []
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith("```"):
            fenced = not fenced
            prose.append("")
        elif fenced:
            yield number, line
            prose.append("")
        else:
            prose.append(line)
    joined = "\n".join(prose)
    for match in re.finditer(r"`([^`]+)`", joined):
        yield joined.count("\n", 0, match.start()) + 1, match.group(1).replace("\n", " ")


def slug(heading):
    """The anchor that a Markdown renderer (GitHub's) gives a heading."""
    heading = re.sub(r"[`*_\[\]()]", "", heading.strip().lower())
    return re.sub(r"\s", "-", re.sub(r"[^\w\s-]", "", heading))


def anchors(path):
    return {
        slug(line.lstrip("#"))
        for line in path.read_text().splitlines() if re.match(r"#{1,6} ", line)
    }


def is_tree_path(word):
    """Whether a word in code names a path of the tree, as opposed to one that a build makes,
    one of the machine's, a placeholder (ARCH, NAME, ...) or a pattern."""
    if "/" not in word or "://" in word or word.startswith(("/", "~", "-", "$", ".")):
        return False
    if not re.fullmatch(r"[\w.-]+(/[\w.-]*)+", word):
        return False  # wildcards, placeholders in brackets, options with values
    first = word.split("/")[0]
    return not (SKIPPED_FOLDERS.match(first) or first in INSTALLED or first.isdigit()
                or re.search(r"\b[A-Z]{2,}\b", word))


class Names:
    """What the tree defines: presets, the build's CTest tests and labels (as CTest lists
    them), the C++ and Python test cases, the scripts' usages, and the environment variables
    the code reads."""

    def __init__(self):
        presets = json.loads((ROOT / "CMakePresets.json").read_text())
        self.presets = {
            preset["name"]
            for kind in ("configurePresets", "buildPresets", "testPresets")
            for preset in presets[kind]
        }
        listed = json.loads(
            run("ctest", "--show-only=json-v1", "--test-dir", ARGUMENTS.build_dir).stdout)["tests"]
        self.tests = {test["name"] for test in listed}
        # A suite run whole under an emulator is one test; natively, SUITE/Case.Test each.
        self.tests |= {name.split("/")[0] for name in self.tests}
        properties = [prop for test in listed for prop in test.get("properties", [])]
        self.labels = {label for p in properties if p["name"] == "LABELS" for label in p["value"]}
        cpp = "\n".join(path.read_text() for path in tree_files(".cpp"))
        self.cases = {".".join(case) for case in re.findall(r"TEST(?:_F)?\((\w+), (\w+)\)", cpp)}
        for path in tree_files(".py"):
            current = None
            for line in path.read_text().splitlines():
                if match := re.match(r"class (\w+)", line):
                    current = match.group(1)
                elif (match := re.match(r"    def (test\w+)", line)) and current:
                    self.cases.add(f"{current}.{match.group(1)}")

    @staticmethod
    def scripts():
        """The executable scripts, but run.sh, whose arguments all go to the viewer."""
        return sorted(path.name for path in (ROOT / "scripts").iterdir()
                      if path.is_file() and os.access(path, os.X_OK) and path.name != "run.sh")

    @staticmethod
    def written_usage(script):
        """A script's usage as its header gives it: the "Usage:" line of its comment, or of a
        Python script's docstring, with the lines that continue it; whitespace collapsed."""
        text = (ROOT / "scripts" / script).read_text()
        match = re.search(r"^(?:# )?Usage: (.*(?:\n#?  +\S.*)*)", text, re.M)
        return " ".join(match.group(1).replace("\n#", " ").split()) if match else ""

    @staticmethod
    @functools.cache
    def usage(script):
        """The usage that a script prints when it refuses an argument (which it does before it
        changes anything); whitespace collapsed. For run.sh, its header's."""
        if script == "run.sh" or not os.access(ROOT / "scripts" / script, os.X_OK):
            return Names.written_usage(script)
        result = run("scripts/" + script, "--no-such-option", cwd=ROOT, timeout=60, check=False)
        match = re.match(r"usage: (.*)", result.stderr, re.S)
        return " ".join(match.group(1).split()) if result.returncode == 2 and match else ""

    @staticmethod
    def variables_read():
        """Each environment variable that the code reads, with a file that reads it."""
        patterns = {
            ".cpp": r"getenv\(\"(\w+)\"\)", ".h": r"getenv\(\"(\w+)\"\)",
            ".py": r"os\.environ(?:\.get\(|\[)[\"'](\w+)[\"']",
            ".sh": r"\$\{([A-Z_][A-Z0-9_]*):[-+]", ".cmake": r"ENV\{(\w+)\}",
            ".in": r"ENV\{(\w+)\}", "CMakeLists.txt": r"ENV\{(\w+)\}"
        }
        read = {}
        for suffix, pattern in patterns.items():
            for path in tree_files(suffix):
                text = path.read_text()
                for name in re.findall(pattern, text):
                    if not re.search(r"set\(ENV\{%s\}" % name, text) or suffix != ".cmake":
                        read.setdefault(name, path.relative_to(ROOT))
        return {name: path for name, path in read.items() if name not in POSIX_VARIABLES}


class Documents(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.names = Names()
        cls.texts = {path: path.read_text() for path in documents()}

    def assertNoFaults(self, faults, what=""):
        """Fails naming every fault, one a line, each with its document and line."""
        if faults:
            self.fail(f"{what}{':' if what else ''}\n" + "\n".join(faults))

    def where(self, path, line):
        return f"{path.relative_to(ROOT)}:{line}"

    def present(self, text):
        """A document as it describes the tree now: without the dated record's "Earlier builds",
        figures of builds and commands that the tree no longer has."""
        return re.sub(r"(?ms)^## Earlier builds$.*?(?=^## |\Z)",
                      lambda gone: "\n" * gone.group(0).count("\n"), text)

    def test_links_and_anchors_resolve(self):
        faults = []
        for path, text in self.texts.items():
            for match in re.finditer(r"\]\(([^)\s]+)\)", text):
                target = match.group(1)
                if re.match(r"[a-z]+:", target):
                    continue
                file, _, anchor = target.partition("#")
                linked = (path.parent / file).resolve() if file else path
                line = text.count("\n", 0, match.start()) + 1
                if not linked.exists():
                    faults.append(f"{self.where(path, line)}: no such file: {target}")
                elif anchor and anchor not in anchors(linked):
                    faults.append(f"{self.where(path, line)}: no heading for #{anchor} in {file}")
        self.assertNoFaults(faults)

    def test_paths_in_backticks_exist(self):
        faults = []
        for path, text in self.texts.items():
            for line, code in code_units(self.present(text)):
                for word in re.split(r"[\s,;()'\"]+", code):
                    word = word.rstrip(".:")
                    if not is_tree_path(word):
                        continue
                    # A GoogleTest or Python suite's test, as CTest's report names it.
                    suite, _, case = word.partition("/")
                    if suite in self.names.tests and (not case or case in self.names.cases):
                        continue
                    found = [base / word for base in (ROOT, path.parent) if (base / word).exists()]
                    if not found or (word.endswith("/") and not found[0].is_dir()):
                        faults.append(f"{self.where(path, line)}: not in the tree: {word}")
        self.assertNoFaults(faults)

    def test_each_scripts_usage_line_is_the_usage_it_prints(self):
        faults = []
        for script in self.names.scripts():
            written, printed = self.names.written_usage(script), self.names.usage(script)
            # A header may wrap its usage anywhere, even inside a word list ("web|\n# web-test").
            if re.sub(r"\s", "", written) != re.sub(r"\s", "", printed):
                faults.append(f"scripts/{script}: its header says\n  {written}\nit prints\n  "
                              f"{printed}")
        self.assertNoFaults(faults)

    def test_each_option_a_usage_gives_is_read_by_its_script(self):
        faults = []
        for script in self.names.scripts():
            # The code without its comments and the usage's own text ("$0 ..." in a shell
            # script, "usage: {argv[0]} ..." in Python).
            code = "\n".join(line for line in (ROOT / "scripts" / script).read_text().splitlines()
                             if not re.match(r"\s*#", line)
                             and not re.search(r'"\$0 |\{(?:sys\.)?argv\[0\]\}', line))
            for option in set(re.findall(r"(?<![\w-])--?[a-z][\w-]*", self.names.usage(script))):
                if not re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(option), code):
                    faults.append(f"scripts/{script}: its usage gives {option}, its code never "
                                  "reads it")
        self.assertNoFaults(faults)

    def test_no_test_count_outside_the_dated_record(self):
        faults = []
        for path, text in self.texts.items():
            if path == RECORD:
                continue
            for match in TEST_COUNT.finditer(text):
                line = text.count("\n", 0, match.start()) + 1
                faults.append(
                    f"{self.where(path, line)}: \"{match.group(0)}\" is a figure of a day: "
                    "it belongs in docs/performance.md, with its day and commit")
        self.assertNoFaults(faults)

    def test_scripts_are_named_with_flags_they_accept(self):
        faults = []
        for path, text in self.texts.items():
            for line, code in code_units(self.present(text)):
                for match in re.finditer(r"scripts/([\w-]+\.(?:sh|py))((?:\s+[^\s&|;#)]+)*)", code):
                    script, arguments = match.group(1), match.group(2).split()
                    if not (ROOT / "scripts" / script).exists():
                        continue  # the path check names it
                    usage = self.names.usage(script)
                    for argument in arguments:
                        if argument == "--" or argument.startswith("scripts/"):
                            break  # what follows is another command's
                        flag = argument.split("=")[0]
                        if re.match(r"--?[a-z]", flag) and not re.search(
                                r"(?<![\w-])%s(?![\w-])" % re.escape(flag), usage):
                            faults.append(f"{self.where(path, line)}: scripts/{script} takes no "
                                          f"{flag}")
        self.assertNoFaults(faults)

    def test_presets_tests_and_labels_exist(self):
        faults = []
        prefixes = {name.split(".")[0] for name in self.names.tests if "." in name} - OTHER_BUILDS
        for path, text in self.texts.items():
            prose = re.sub(r"\s+", " ", text)
            named = [(m, "preset", self.names.presets)
                     for m in re.finditer(r"`([\w-]+)` (?:configure |test |build )?preset", prose)]
            named += [(m, "preset", self.names.presets)
                      for m in re.finditer(r"preset `([\w-]+)`", prose)]
            named += [(m, "label", self.names.labels)
                      for m in re.finditer(r"label(?:led|s)? `([\w-]+)`", prose)]
            for match, kind, known in named:
                if match.group(1) not in known:
                    faults.append(f"{path.relative_to(ROOT)}: no {kind} {match.group(1)}")
            for line, code in code_units(text):
                for match in re.finditer(r"--preset[ =]([\w-]+)", code):
                    if match.group(1) not in self.names.presets:
                        faults.append(f"{self.where(path, line)}: no preset {match.group(1)}")
                for match in re.finditer(r"-LE? ([\w-]+)", code):
                    if match.group(1) not in self.names.labels:
                        faults.append(f"{self.where(path, line)}: no label {match.group(1)}")
                faults += unknown_tests(self.where(path, line), code, prefixes, self.names.tests)
        self.assertNoFaults(faults)

    def test_the_environment_table_lists_what_the_code_reads(self):
        testing = ROOT / "docs" / "testing.md"
        section = self.texts[testing].split("## Options and environment")[1].split("\n## ")[0]
        listed = {
            name
            for row in section.splitlines()
            if row.startswith("|") and "environment" in row.split("|")[2]
            for name in re.findall(r"`(\w+)`",
                                   row.split("|")[1])
        }
        read = self.names.variables_read()
        self.assertNoFaults(
            sorted(f"{name}: read by {file}, but not in the table"
                   for name, file in read.items() if name not in listed) +
            sorted(f"{name}: in the table, but read by nothing" for name in listed - set(read)),
            "docs/testing.md's table of environment variables")


def unknown_tests(where, code, prefixes, tests):
    """The faults of the CTest test names in a piece of code whose prefix is one of those
    given: each name that is not among the tests."""
    faults = []
    for word in re.findall(r"(?<![\w/.-])\^?([a-z0-9_]+\\?\.[a-z0-9_]+)(?![\w.-])", code):
        name = word.replace("\\", "")
        if name.split(".")[0] in prefixes and name not in tests:
            faults.append(f"{where}: no CTest test {name}")
    return faults


class OtherBuildsTests(unittest.TestCase):
    """The names of another build's CTest tests (--only PREFIX) that the documents give, against
    that build's own list."""

    def test_the_tests_named_exist(self):
        self.assertTrue(ARGUMENTS.only, "--only names the build's prefix")
        tests = Names().tests
        faults = []
        for path in documents():
            for line, code in code_units(path.read_text()):
                faults += unknown_tests(f"{path.relative_to(ROOT)}:{line}", code, {ARGUMENTS.only},
                                        tests)
        if faults:
            self.fail("\n" + "\n".join(faults))


if __name__ == "__main__":
    run_suite(UNITTEST_ARGUMENTS)
