# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The scripts' command lines: the test command's desktop preset configures every desktop test,
even in a build folder that the README's install recipe configured first, without tests; and
every script refuses an argument it does not know, before it changes anything. The test command
itself, its steps stood in for: each runs whatever an earlier one did, a recap and the total
close the run; it refuses a machine that cannot run it before it installs anything; and run
through sudo, it leaves the tree to the user who called sudo."""
import os
import pathlib
import re
import shlex
import shutil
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


# One stand-in for every step's script, cmake and apt-get, each logging its call; a word of
# PLANT makes one fail: build-PRESET, tests-STEP, crash-NAME, archive.
STAND_IN = r"""cd "$(dirname "$0")/.."; source scripts/lib.sh; name=${0##*/}
echo "$name $*" >>"$LOG"
planted() { [[ " $PLANT " == *" $1 "* ]]; }
! planted "crash-$name" || exit 5
case $name in
  debian-archive.py) ! planted archive || { echo "no archive, planted" >&2; exit 1; } ;;
  ctest-step.py) failed=0; ! planted "tests-$3" || failed=1
    echo "$3: 1 passed, $failed failed, 0 skipped" >>"$2"
    [ $failed = 0 ] || { echo "!!! $3: 1 failed: planted" >>"$2"; exit 8; } ;;
  build-windows.sh | build-web.sh) step "${name:0:-3}" build-report/log
    configure_and_build "${name:6:-3}"; run_tests "${name:6:-3}" ;;
  check-reproducible.sh | test-debian.sh) step "${name:0:-3}" build-report/log
    [ "${2:-}" != --prepare ] || fail prepared
    ! planted "tests-$name" || { report_counts 2 1 0; exit 1; }; report_counts 3 0 0 ;;
  build-cross.sh) run_tests cross-arm64 ;;
  cmake) [ "$1" != --build ] || ! planted "build-$3" || exit 2; mkdir -p "build-$3" ;;
esac
"""
PROXY = {"http_proxy": "http://env.invalid:1", "no_proxy": "localhost,.security.invalid"}
SAID = "; directly to no_proxy's localhost,.security.invalid"


class Steps(unittest.TestCase):
    """scripts/test.sh and scripts/lib.sh as they are, in a tree whose steps are stand-ins."""

    def setUp(self):
        self.tree = pathlib.Path(tempfile.mkdtemp(prefix="spirelle-steps-"))
        self.addCleanup(shutil.rmtree, self.tree)
        self.tree.chmod(0o755)
        for folder in ("scripts", "bin"):
            (self.tree / folder).mkdir()
        for name in ("test.sh", "lib.sh"):
            shutil.copy(ROOT / "scripts" / name, self.tree / "scripts")
        for name in ("deps.sh debian-archive.py ctest-step.py build-windows.sh build-web.sh "
                     "check-reproducible.sh test-debian.sh build-cross.sh").split():
            self.executable(f"scripts/{name}", STAND_IN)
        for name in ("cmake", "apt-get"):
            self.executable(f"bin/{name}", STAND_IN)
        self.log = self.tree / "log"

    def executable(self, name, body):
        (self.tree / name).write_text("#!/bin/bash\n" + body)
        (self.tree / name).chmod(0o755)

    def command(self, *arguments, plant="", wrapper=(), **env):
        self.log.write_text("")
        self.log.chmod(0o666)
        kept = {k: v for k, v in os.environ.items() if k[-6:] != "_proxy" and "SUDO" not in k}
        given = {"PATH": f"{self.tree}/bin:{kept['PATH']}", "HOME": str(self.tree), **env}
        return run(*wrapper,
                   f"{self.tree}/scripts/test.sh",
                   *arguments,
                   check=False,
                   env={**kept, **given, "LOG": str(self.log), "PLANT": plant})

    def stand_in_privileges(self):
        """What the preflight checks, for a run as any user."""
        for tool, body in (("id", "echo 0"), ("unshare", "true"), ("chroot", "true")):
            self.executable(f"bin/{tool}", body)

    def calls(self):
        return [call.split()[0] for call in self.log.read_text().splitlines()]

    def test_every_step_runs_and_the_recap_names_each_failure(self):
        self.stand_in_privileges()
        result = self.command(plant="tests-sanitize crash-build-windows.sh build-web"
                              " tests-test-debian.sh",
                              **PROXY)
        lines = result.stdout.splitlines()
        self.assertEqual((result.returncode, lines[0]),
                         (1, "proxy for http and https:"
                          f" http://env.invalid:1 (the environment's http_proxy){SAID}"))
        self.assertRegex(
            result.stdout, "steps, building included: desktop .* s, sanitize .*,"
            " clang .*, windows .*, web .*, debian13 .*, cross .* s\n")
        # The debian13 root's preparation, failed, fails no step: its step does what it left.
        self.assertEqual(lines[-7:], [
            "What failed, and what did not run, step by step (4 failed, 1 not run):",
            "  sanitize FAILED: sanitize: 1 failed: planted",
            "  windows FAILED with status 5 (its lines above say why)",
            "  web FAILED: build-web: could not build the web build",
            "  reproducible NOT RUN: it needs builds that failed: windows, web",
            "  debian13 FAILED: test-debian: 2 passed, 1 failed, 0 skipped",
            "total: 6 passed, 4 failed, 0 skipped"
        ])
        result = self.command(plant="build-desktop")
        self.assertIn("  desktop FAILED: desktop: could not build the desktop build\n",
                      result.stdout)
        self.assertEqual(
            re.findall(r"(\w+) NOT RUN: it needs builds that failed: desktop\b", result.stdout),
            ["web", "reproducible", "debian13", "cross"])

    def test_a_machine_that_cannot_run_it_hears_why_before_any_install(self):
        # Debian 13 itself needs no archive; a wrapper that cannot run here is passed over.
        tries = [] if "=trixie" in pathlib.Path("/etc/os-release").read_text() else [
            ("a Debian archive in apt's sources", (), "archive")
        ]
        if os.geteuid() == 0:  # root of a user namespace; root without the right to mount
            tries += [("mount namespaces", ("unshare", "--user", "--map-root-user"), ""),
                      ("mount namespaces", ("setpriv", "--bounding-set=-sys_admin"), ""),
                      ("chroot", ("setpriv", "--bounding-set=-sys_chroot"), ""),
                      ("root", ("setpriv", "--reuid=65534", "--clear-groups"), "")]
        else:
            tries.append(("root", (), ""))
        for need, wrapper, plant in tries:
            if wrapper and run(*wrapper, "true", check=False).returncode != 0:
                continue
            with self.subTest(need=need, wrapper=wrapper):
                result = self.command(plant=plant, wrapper=wrapper)
                self.assertEqual((result.returncode, result.stdout), (3, ""))
                lines, prefix = result.stderr.splitlines(), f"{self.tree}/scripts/test.sh needs "
                self.assertTrue(lines and all(line.startswith(prefix) for line in lines), lines)
                self.assertTrue(any(line.startswith(prefix + need) for line in lines), lines)
                # Nothing installed, nothing built: apt-get only updated its lists.
                self.assertLessEqual(set(self.calls()), {"debian-archive.py", "apt-get"})

    def test_one_proxy_for_every_fetch(self):
        (self.tree / "apt.conf").write_text(
            'Dir::Etc::Parts "/nonexistent";\n'
            'Acquire::http::Proxy "http://me:secret@apt.invalid:2";')
        shown = run("bash",
                    "-c", 'source scripts/lib.sh; eval "$(machine_proxy)"\n'
                    'echo "$proxy_said"; apt_proxy_config deb.invalid deb.security.invalid',
                    cwd=self.tree,
                    env={
                        **os.environ, **PROXY, "https_proxy": "http://env.invalid:3",
                        "APT_CONFIG": f"{self.tree}/apt.conf"
                    })
        self.assertEqual(shown.stdout.splitlines(), [
            f"proxy for http and https: http://***@apt.invalid:2 (apt's Acquire::http::Proxy){SAID}"
        ] + [
            f'Acquire::{s}::Proxy "http://me:secret@apt.invalid:2";' for s in ("http", "https")
        ] + [f'Acquire::{s}::Proxy::deb.security.invalid "DIRECT";' for s in ("http", "https")])

    def test_quick_sums_up_and_leaves_the_tree_to_sudos_caller(self):
        (self.tree / "build-debian13/root").mkdir(parents=True)
        result = self.command("--quick", plant="tests-desktop", SUDO_UID="65534", SUDO_GID="0")
        self.assertEqual((result.returncode, self.calls()[:2]), (1, ["deps.sh", "deps.sh"]))
        self.assertEqual(result.stdout.splitlines()[-2:], [
            "  desktop FAILED: desktop: 1 failed: planted", "total: 1 passed, 1 failed, 0 skipped"
        ])
        owner = 65534 if os.geteuid() == 0 else os.geteuid()
        self.assertEqual({p.name
                          for p in self.tree.rglob("*") if p.lstat().st_uid != owner},
                         {"build-debian13", "root"} if owner == 65534 else set())


if __name__ == "__main__":
    run_suite(sys.argv[1:])
