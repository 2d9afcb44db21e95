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
import stat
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


# Stand-ins for the steps' scripts and the tools the test command runs, each logging its call.
# A word of PLANT makes one fail: build-PRESET, tests-STEP, crash-SCRIPT, archive.
STEP_SCRIPTS = {
    "deps.sh": "",
    "debian-archive.py": 'planted archive && { echo "no Debian archive, planted" >&2; exit 1; }\n'
    'echo http://mirror.invalid/debian',
    "ctest-step.py": r'''shift; report=$1 name=$2
if planted "tests-$name"; then
  printf "%s\n" "$name: 1 passed, 1 failed, 0 skipped" "!!! $name: 1 failed: planted" >>"$report"
  exit 8
fi
echo "$name: 2 passed, 0 failed, 0 skipped" >>"$report"''',
    "build-windows.sh": "begin build-windows; configure_and_build windows\n"
    "run_tests windows-build; run_tests windows",
    "build-web.sh": "begin build-web; configure_and_build web; run_tests web",
    "check-reproducible.sh": "begin reproducible; report_counts 4 0 0",
    "test-debian.sh": '[ "$2" != --prepare ] || { begin debian13; fail "prepare"; }\n'
    "begin debian13; report_counts 3 0 0",
    "build-cross.sh": "run_tests cross-arm64; run_tests cross-s390x",
}
TOOLS = {
    "cmake": '''echo "cmake $*" >>"$LOG"
[ "$1" != --build ] && exit 0
planted "build-$3" && exit 2
mkdir -p "build-$3" && touch "build-$3/made"''',
    "apt-get": 'echo "apt-get $*" >>"$LOG"',
}
PLANTED = 'planted() { case " $PLANT " in *" $1 "*) true ;; *) false ;; esac; }\n'
PLANTED += '! planted "crash-${0##*/}" || exit 5\n'
# A stand-in step's name and its log.
BEGIN = 'begin() { step "$1" "build-report/$1.log"; }\n'


class Steps(unittest.TestCase):
    """scripts/test.sh and scripts/lib.sh as they are, in a tree whose steps are stand-ins."""

    def setUp(self):
        self.tree = pathlib.Path(tempfile.mkdtemp(prefix="spirelle-steps-"))
        self.addCleanup(shutil.rmtree, self.tree)
        (self.tree / "scripts").mkdir()
        (self.tree / "bin").mkdir()
        for name in ("test.sh", "lib.sh"):
            shutil.copy(ROOT / "scripts" / name, self.tree / "scripts")
        for name, body in STEP_SCRIPTS.items():
            self.executable(
                f"scripts/{name}", 'cd "$(dirname "$0")/.."; source scripts/lib.sh\n'
                f'echo "{name} $*" >>"$LOG"\n{PLANTED}{BEGIN}{body}')
        for name, body in TOOLS.items():
            self.executable(f"bin/{name}", PLANTED + body)
        self.log = self.tree / "log"

    def executable(self, name, body):
        path = self.tree / name
        path.write_text("#!/bin/bash\n" + body + "\n")
        path.chmod(0o755)

    def command(self, *arguments, plant="", wrapper=(), **env):
        environment = {
            name: value
            for name, value in os.environ.items()
            if name not in ("http_proxy", "https_proxy", "no_proxy", "SUDO_UID", "SUDO_GID")
        }
        environment.update(PATH=f"{self.tree}/bin:{os.environ['PATH']}",
                           LOG=str(self.log),
                           PLANT=plant,
                           HOME=str(self.tree),
                           **env)
        return run(*wrapper,
                   str(self.tree / "scripts/test.sh"),
                   *arguments,
                   env=environment,
                   timeout=60,
                   check=False)

    def stand_in_privileges(self):
        """Stand-ins for what the preflight checks, for a run as any user."""
        for tool, body in (("id", "echo 0"), ("unshare", "true"), ("chroot", "true")):
            self.executable(f"bin/{tool}", body)

    def calls(self):
        return self.log.read_text().splitlines() if self.log.exists() else []

    def test_every_step_runs_and_the_recap_names_each_failure(self):
        self.stand_in_privileges()
        result = self.command(plant="tests-sanitize crash-build-windows.sh build-web")
        self.assertEqual(result.returncode, 1, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(
            lines[0], "proxy for http and https: none (neither apt's configuration"
            " nor the environment names one)")
        steps = next(line for line in lines if line.startswith("The test command's steps"))
        self.assertEqual(re.findall(r"(\w+) \d+ s", steps),
                         ["desktop", "sanitize", "clang", "windows", "web", "debian13", "cross"])
        recap = lines[lines.index(next(line for line in lines if line.startswith("What failed"))):]
        self.assertEqual(recap, [
            "What failed, and what did not run, step by step (3 failed, 1 not run):",
            "  sanitize FAILED: sanitize: 1 failed: planted",
            "  windows FAILED with status 5 (its lines above say why)",
            "  web FAILED: build-web: could not build the web build",
            "  reproducible NOT RUN: it needs builds that failed: windows, web",
            "total: 12 passed, 3 failed, 0 skipped",
        ])
        # The debian13 root's preparation fails no step: its step does again what it left.
        self.assertNotIn("prepare", result.stdout + result.stderr)
        self.assertIn("test-debian.sh trixie --prepare", self.calls())
        self.assertEqual([call for call in self.calls() if call.startswith("deps.sh")],
                         ["deps.sh test", "deps.sh clang"])

        # Every step that needs the desktop build, when it failed.
        self.log.unlink()
        result = self.command(plant="build-desktop")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("  desktop FAILED: desktop: could not build the desktop build\n",
                      result.stdout)
        for step in ("web", "reproducible", "debian13", "cross"):
            self.assertIn(f"  {step} NOT RUN: it needs builds that failed: desktop", result.stdout)
        self.assertNotIn("test-debian.sh trixie", self.calls())

    def test_quick_sums_up_likewise(self):
        result = self.command("--quick", plant="tests-desktop")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(result.stdout.splitlines()[-3:], [
            "What failed, and what did not run, step by step (1 failed, 0 not run):",
            "  desktop FAILED: desktop: 1 failed: planted", "total: 1 passed, 1 failed, 0 skipped"
        ])
        self.assertEqual([call for call in self.calls() if call.startswith("deps.sh")],
                         ["deps.sh desktop-test", "deps.sh lint"])
        self.assertEqual(self.command("--quick").returncode, 0)

    def test_a_machine_that_cannot_run_it_hears_why_before_any_install(self):
        tries = [((), "archive", "a Debian archive in apt's sources, for its Debian 13 root: no"
                  " Debian archive, planted; add one (Debian's, or a mirror's, http or https), or"
                  f" run {self.tree}/scripts/test.sh --quick")]
        nobody = ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups")
        if os.geteuid() == 0:
            tries += [
                # Root of a user namespace, and root without the privilege to mount.
                (("unshare", "--user", "--map-root-user"), "", "mount namespaces and mounts"),
                (("setpriv", "--bounding-set=-sys_admin", "--inh-caps=-sys_admin"), "",
                 "mount namespaces and mounts"),
                (("setpriv", "--bounding-set=-sys_chroot", "--inh-caps=-sys_chroot"), "", "chroot"),
                (nobody, "", "root"),
            ]
        else:
            tries.append(((), "", "root"))
        self.tree.chmod(0o755)
        for wrapper, plant, need in tries:
            with self.subTest(wrapper=wrapper, plant=plant):
                self.log.write_text("")
                self.log.chmod(0o666)
                result = self.command(plant=plant, wrapper=wrapper)
                self.assertEqual((result.returncode, result.stdout), (3, ""), result.stderr)
                self.assertTrue(
                    result.stderr.startswith(f"{self.tree}/scripts/test.sh needs {need}"),
                    result.stderr)
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                # Nothing installed, nothing built; apt only asked for its Release files.
                calls = [call.split()[0] for call in self.calls()]
                self.assertEqual(
                    set(calls) - {"debian-archive.py"},
                    {"apt-get"} if plant == "archive" and wrapper != nobody else set())
        self.assertFalse((self.tree / "build-report").exists())

    def test_one_proxy_for_every_fetch_and_a_line_that_says_which(self):
        (self.tree / "parts").mkdir()
        env = {"http_proxy": "http://env.invalid:1", "no_proxy": "localhost,.security.invalid"}
        cases = [
            ("", env, "proxy for http and https: http://env.invalid:1 (the environment's"
             " http_proxy); directly to no_proxy's localhost,.security.invalid"),
            ('Acquire::http::Proxy "http://me:secret@apt.invalid:2";', env,
             "proxy for http and https: http://***@apt.invalid:2 (apt's Acquire::http::Proxy);"
             " directly to no_proxy's localhost,.security.invalid"),
            ('Acquire::https::Proxy "DIRECT";', {"https_proxy": "http://env.invalid:3"},
             "proxy for http: none (neither apt's configuration nor the environment names one);"
             " for https: none (apt's Acquire::https::Proxy is DIRECT)"),
        ]
        for apt, proxies, said in cases:
            with self.subTest(apt=apt, proxies=proxies):
                (self.tree / "apt.conf").write_text(
                    f'Dir::Etc::Parts "{self.tree}/parts"; Dir::Etc::Main "/dev/null"; {apt}\n')
                shown = run("bash",
                            "-c", 'source scripts/lib.sh; eval "$(machine_proxy)"\n'
                            'echo "$proxy_said"; apt_proxy_config deb.invalid deb.security.invalid',
                            cwd=self.tree,
                            env=dict(os.environ, APT_CONFIG=str(self.tree / "apt.conf"),
                                     **proxies)).stdout.splitlines()
                self.assertEqual(shown[0], said)
                taken = re.search(r"(http://\S*:\d)", said)
                self.assertEqual(shown[1:], [
                    f'Acquire::{scheme}::Proxy "{taken.group(1).replace("***", "me:secret")}";'
                    for scheme in ("http", "https")
                ] + [
                    f'Acquire::{scheme}::Proxy::deb.security.invalid "DIRECT";'
                    for scheme in ("http", "https")
                ] if taken else [])
        # The test command says it first, before it installs anything.
        self.stand_in_privileges()
        self.assertEqual(self.command(**env).stdout.splitlines()[0], cases[0][2])

    def test_run_through_sudo_leaves_the_tree_to_its_caller(self):
        (self.tree / "build-debian13/root/etc").mkdir(parents=True)
        owner = 65534 if os.geteuid() == 0 else os.geteuid()
        for plant in ("tests-desktop", "build-desktop"):
            with self.subTest(plant=plant):
                result = self.command("--quick", plant=plant, SUDO_UID="65534", SUDO_GID="65534")
                self.assertEqual(result.returncode, 1, result.stderr)
                owners = {
                    str(path.relative_to(self.tree)): path.lstat().st_uid
                    for path in self.tree.rglob("*")
                }
                self.assertIn("build-report/test-report.txt", owners)
                self.assertEqual(
                    {path
                     for path, uid in owners.items() if uid != owner},
                    {"build-debian13", "build-debian13/root", "build-debian13/root/etc"}
                    if owner != os.geteuid() else set())


if __name__ == "__main__":
    run_suite(sys.argv[1:])
