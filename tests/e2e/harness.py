# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""What the end-to-end suites share beyond instruments/: running a suite as CTest expects, with
the builds from its command line, a private X server for a class of tests, replayable seeds,
the check that a paused viewer or page draws nothing, the test build's three views that
other builds' frames are held to, pixel by pixel, and the viewer's --help held to its manual
page."""
import contextlib
import dataclasses
import os
import pathlib
import random
import re
import subprocess
import sys
import time
import unittest

from instruments import xserver
from instruments.view import VIEW, View
from instruments.viewer import Viewer
from tests.e2e import builds

# The exit status of a suite that passed with a test skipped: CTest's SKIP_RETURN_CODE for
# these suites, so that its summary shows the skip and the test command can refuse it.
SKIPPED = 77


class _Result(unittest.TextTestResult):
    """Prints each failure with its traceback as it happens, not only at the end: a suite that
    CTest ends at its time-out still shows why each test before failed."""

    def _tell(self, kind, test, entries):
        self.stream.writeln(f"\n{kind}: {test}\n{entries[-1][1]}")
        self.stream.flush()

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._tell("FAIL", test, self.failures)

    def addError(self, test, err):
        super().addError(test, err)
        self._tell("ERROR", test, self.errors)

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        if err is not None:
            failed = issubclass(err[0], test.failureException)
            self._tell("FAIL" if failed else "ERROR", subtest,
                       self.failures if failed else self.errors)


def run(*command, check=True, **options):
    """A command's run to its end, its output captured as text; check: fail unless it passed."""
    return subprocess.run(command, capture_output=True, text=True, check=check, **options)


def run_suite(argv):
    """Runs the tests that argv names (all by default) and exits: 1 on a failure or when no
    test ran, SKIPPED when one was skipped, else 0."""
    runner = unittest.TextTestRunner(verbosity=2, resultclass=_Result)
    result = unittest.main(argv=[sys.argv[0], *argv], testRunner=runner, exit=False).result
    if not result.wasSuccessful() or result.testsRun == 0:
        sys.exit(1)
    sys.exit(SKIPPED if result.skipped else 0)


def run_tests(needs, *suites):
    """Parses the builds from the command line, the options in needs required, gives them to
    each suite class as its builds, then runs the tests that the rest of the line names."""
    main = sys.modules["__main__"]  # the suite's module, as python3 -m names it
    module = main.__spec__.name if main.__spec__ else os.path.basename(sys.argv[0])
    given, rest = builds.parse(sys.argv[1:], needs, prog="python3 -m " + module)
    for suite in suites:
        suite.builds = given
    run_suite(rest)


class OnPrivateX(unittest.TestCase):
    """A class of tests that share one private X server, of the size screen_size."""
    screen_size = "1280x1024"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.xvfb = xserver.Xvfb(cls.screen_size)
        cls.addClassCleanup(cls.xvfb.close)


def set_x_resources(display, resources):
    """Gives the display's screen these X resources, as xrdb does: the root window's property
    RESOURCE_MANAGER, which a program reads as it connects."""
    run("xprop", "-display", display, "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
        "RESOURCE_MANAGER", resources)


def assert_draws_nothing(frames, seconds=0.3):
    """Only time can show that nothing happens: once its inputs are handled, a paused viewer
    or page draws no frame in 0.3 s, where a running one draws dozens (an emulated one draws
    several in ten times as long)."""
    drawn = frames()
    time.sleep(seconds)
    if frames() != drawn:
        raise AssertionError(f"still drawing: {frames() - drawn} frames in {seconds} s")


def assert_paused(viewer):
    """A viewer whose inputs have all been handled draws nothing more."""
    viewer.settle()
    assert_draws_nothing(viewer.frames, 0.3 * viewer.slowdown)


def three_views(probe, spy, emulation=None):
    """A test build's pixels and view state: paused after a few frames, zoomed out by 100
    presses of Up, then turned by a diagonal drag; with the spy's report and the vertices of
    that last frame."""
    with xserver.Xvfb() as xvfb, Viewer(xvfb, probe, preload=spy, emulation=emulation) as viewer:
        viewer.await_frames(5)
        viewer.keys("space")
        assert_paused(viewer)
        views = [viewer.settled_screenshot().pixels]
        viewer.keys(*["Up"] * 100, delay_ms=1)
        views.append(viewer.settled_screenshot().pixels)
        x, y = VIEW[0] // 2, VIEW[1] // 2
        viewer.drag(1, [(x, y), (x + 20, y + 30), (x + 40, y + 60)])
        views.append(viewer.settled_screenshot().pixels)
        if viewer.quit() != 0:
            raise AssertionError("Escape did not end the viewer with status 0: " + viewer.stderr)
        report, vertices = viewer.report(), viewer.vertices()
    state = View.parse(viewer.stderr)
    first = dataclasses.replace(state, zoom=1.0, angle_x=0.0, angle_y=0.0)
    return list(zip(views,
                    (first, dataclasses.replace(first, zoom=state.zoom), state))), report, vertices


def differing_pixels(pixels, others, width=VIEW[0]):
    """Each pixel where two RGB pictures of the same size differ: (x, y, one's colour, the
    other's colour), the colours in hex."""
    return [(i // 3 % width, i // 3 // width, pixels[i:i + 3].hex(), others[i:i + 3].hex())
            for i in range(0, len(pixels), 3) if pixels[i:i + 3] != others[i:i + 3]]


@contextlib.contextmanager
def replayable_seed():
    """The seed of a randomised test, printed and named in any failure; STORM_SEED replays it."""
    seed = int(os.environ.get("STORM_SEED") or random.SystemRandom().randrange(2**32))
    print(f"\nseed {seed} (STORM_SEED={seed} replays it)", file=sys.stderr, flush=True)
    try:
        yield seed
    except BaseException as error:
        error.add_note(f"seed {seed}: STORM_SEED={seed} replays it")
        raise


MANUAL = pathlib.Path(__file__).resolve().parents[2] / "data" / "spirelle.6.in"


def _roff_text(line):
    """A line of the manual page as it reads: a font macro's arguments joined as it joins them
    (a quoted one whole), and roff's escapes for the minus sign, the multiplication sign and a
    fixed space as text."""
    if match := re.match(r"\.(B|I|BI|IB|BR|RB|IR|RI) (.*)", line):
        words = [
            quoted or word
            for quoted, word in re.findall(r'"([^"]*)"|((?:\\ |\S)+)', match.group(2))
        ]
        # .B and .I set their words in one font, the others alternate two without a space.
        line = (" " if len(match.group(1)) == 1 else "").join(words)
    return line.replace("\\-", "-").replace("\\(mu", "×").replace("\\ ", " ")


def _entries(body):
    """Each tagged paragraph (.TP) of a section: its label in lower case, and its text up to its
    first colon, comma or full stop, its first letter in lower case."""
    entries = []
    for i, line in enumerate(body):
        if line == ".TP":
            text = []
            for following in body[i + 2:]:
                if following.startswith("."):
                    break
                text.append(following)
            clause = re.split(r"[:,.](?:\s|$)", " ".join(text), maxsplit=1)[0]
            entries.append((_roff_text(body[i + 1]).lower(), clause[0].lower() + clause[1:]))
    return entries


def manual_summary():
    """What --help must say, as the manual page says it: the synopsis's forms, the one-line
    description, and the entries under CONTROLS and OPTIONS."""
    sections, name = {}, None
    for line in MANUAL.read_text().splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip('"')
            sections[name] = []
        elif name and not line.startswith('.\\"'):
            sections[name].append(line)
    forms = "\n".join(sections["SYNOPSIS"]).split("\n.br\n")
    return {
        "synopsis": [" ".join(map(_roff_text, form.splitlines())) for form in forms],
        "description": sections["NAME"][0].split(" \\- ", 1)[1],
        "controls": _entries(sections["CONTROLS"]),
        "options": _entries(sections["OPTIONS"]),
    }


def help_summary(text):
    """The same parts of the viewer's --help: the forms after "Usage:" and "or:", the line after
    them, and the entries of the "Controls:" and "Options:" blocks, each an indented label and
    its text apart by two spaces or more."""
    summary = {"synopsis": [], "controls": [], "options": []}
    block = None
    for line in text.splitlines():
        if match := re.match(r"(?:Usage| +or): (.*)", line):
            summary["synopsis"].append(match.group(1))
        elif summary["synopsis"] and "description" not in summary:
            summary["description"] = line
        elif re.fullmatch(r"\w+:", line):
            block = line[:-1].lower()
        elif (match := re.match(r"  (\S.*?)  +(\S.*)$", line)) and block in summary:
            summary[block].append((match.group(1).lower(), match.group(2)))
    return summary
