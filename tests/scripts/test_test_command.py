# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The scripts' command lines: the test command's desktop preset configures every desktop test,
even in a build folder that the README's install recipe configured first, without tests; and
every script refuses an argument it does not know, before it changes anything."""
import os
import pathlib
import re
import shlex
import sys
import tempfile
import unittest

from tests.e2e.harness import run, run_suite

ROOT = pathlib.Path(__file__).resolve().parents[2]
# Arguments that each executable script accepts as its first, so that the unknown argument
# after them is refused for itself; None for a script that takes none. Each is one it would act
# on, so nothing may run before the whole command line has been read.
KNOWN_FIRST = {
    "bench-web.sh": ["--trace"],
    "bench.sh": ["--rounds", "3"],
    "build-cross.sh": ["--test", "arm64"],
    "build-web.sh": ["--test"],
    "build-windows.sh": ["--test"],
    "check-reproducible.sh": ["source"],
    "ctest-step.py": ["--report", "report.txt"],
    "debian-archive.py": None,
    "deps.sh": ["run"],
    "fuzz.sh": ["10"],
    "lint.sh": ["--fix"],
    "make-animation.sh": ["90"],
    "make-icons.sh": None,
    "release.sh": None,
    "serve-web.sh": ["8480"],
    "soak-tests.sh": ["--load", "desktop"],
    "sweep-trig.sh": ["2"],
    "test-debian.sh": ["trixie"],
    "test.sh": ["--quick"],
}


def listed_tests(folder):
    return re.findall(r"^\s*Test\s+#\d+: (\S+)$",
                      run("ctest", "-N", "--test-dir", folder, cwd=ROOT).stdout, re.M)


def tree_state():
    """Every file and folder of the tree with its modification time, the build folders by name
    alone (the tests running beside this one write in them); git need not be there."""
    state = {}
    for folder, subfolders, files in os.walk(ROOT):
        inside = pathlib.Path(folder).relative_to(ROOT)
        for name in subfolders + files:
            path = inside / name
            state[str(path)] = None if name.startswith("build") else os.stat(ROOT / path).st_mtime
        subfolders[:] = [name for name in subfolders if not name.startswith("build")]
    return state


class TestCommand(unittest.TestCase):

    def test_configures_every_desktop_test_after_the_install_recipe(self):
        recipe = re.search(r"^(cmake -S \. -B build \S.*?) &&", (ROOT / "README.md").read_text(),
                           re.M).group(1)
        self.assertIn("-DBUILD_TESTING=OFF", recipe)
        with tempfile.TemporaryDirectory(prefix="spirelle-recipe-") as scratch:
            installed, fresh = os.path.join(scratch, "installed"), os.path.join(scratch, "fresh")
            run(*[installed if word == "build" else word for word in shlex.split(recipe)], cwd=ROOT)
            self.assertEqual(listed_tests(installed), [])
            for folder in (installed, fresh):
                run("cmake", "--preset", "desktop", "-B", folder, cwd=ROOT)
            tests = listed_tests(installed)
            self.assertEqual(tests, listed_tests(fresh))
            self.assertIn("e2e.viewer", tests)

    def test_every_script_refuses_an_unknown_argument_with_its_usage(self):
        # Sourced files take no arguments; run.sh hands its own to the viewer (GLUT's options).
        scripts = sorted(
            path.name for path in (ROOT / "scripts").iterdir()
            if path.suffix in (".sh", ".py") and os.access(path, os.X_OK) and path.name != "run.sh")
        self.assertEqual(sorted(KNOWN_FIRST), scripts)
        before = tree_state()
        for script in scripts:
            tries = [["--no-such-option"], ["--no-such-option", "all"]]
            if KNOWN_FIRST[script] is not None:
                tries.append(KNOWN_FIRST[script] + ["--no-such-option"])
            for arguments in tries:
                with self.subTest(script=script, arguments=arguments):
                    result = run("scripts/" + script, *arguments, cwd=ROOT, timeout=60, check=False)
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertRegex(result.stderr, r"^usage: scripts/" + re.escape(script))
                    self.assertEqual(result.stdout, "")
        self.assertEqual(tree_state(), before, "a refused command changed the tree")


if __name__ == "__main__":
    run_suite(sys.argv[1:])
