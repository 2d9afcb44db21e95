# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""Abuse tests of the real viewer: a seeded storm of X input and resizes, and a long run.

The storm's seed is printed and named in any failure; set STORM_SEED (and STORM_ACTIONS,
the printed action count) to replay a storm exactly.
"""
import concurrent.futures
import dataclasses
import os
import random
import shutil
import string
import sys
import tempfile
import time
import unittest

from instruments.view import VIEW, View
from instruments.wait import until
from instruments.xserver import Xvfb
from tests.e2e.harness import OnPrivateX, replayable_seed, run_tests

SCREEN = (2048, 1600)
ORIGIN = (10, 10)  # the window's top-left corner on the screen; resizes keep it

PRINTABLE = (list(string.ascii_letters + string.digits) +
             "comma period slash semicolon apostrophe bracketleft bracketright minus equal grave "
             "backslash exclam at numbersign dollar percent asciicircum ampersand asterisk "
             "parenleft parenright underscore plus braceleft braceright colon quotedbl less "
             "greater question bar asciitilde Return Tab BackSpace Delete".split())
IGNORED_SPECIAL = [f"F{n}" for n in range(1, 13)] + ["Prior", "Next", "Home", "End", "Insert"]


class Storm:
    """A seeded random sequence of actions, each a list of xdotool words and the view it must
    leave (model), with the left button's last position."""

    def __init__(self, seed, window):
        self.rng = random.Random(seed)
        self.window = window
        self.size = VIEW
        self.model = View()
        self.last = (0, 0)

    def _inside(self):
        w, h = self.size
        return self.rng.randrange(w), self.rng.randrange(h)

    def _anywhere(self):
        """A point around the window, often beyond its edges, always on the screen."""
        w, h = self.size
        x = self.rng.randint(-ORIGIN[0], min(w + 60, SCREEN[0] - ORIGIN[0] - 1))
        y = self.rng.randint(-ORIGIN[1], min(h + 60, SCREEN[1] - ORIGIN[1] - 1))
        return x, y

    @staticmethod
    def _move(x, y):
        return ["mousemove", str(ORIGIN[0] + x), str(ORIGIN[1] + y)]

    def _key(self, name):
        self.model = self.model.key(name)
        return ["key", "--delay", "0", name]

    def _drag(self, with_right):
        start = self._inside()
        words = self._move(*start) + ["mousedown", "1"]
        self.last = start
        if with_right:
            words += ["mousedown", "3"]
        for i in range(self.rng.randint(1, 6)):
            point = self._anywhere()
            words += self._move(*point)
            self.model = self.model.turned(point[0] - self.last[0], point[1] - self.last[1])
            self.last = point
            if with_right and i == 0:
                words += ["mouseup", "3"]
        return words + ["mouseup", "1"]

    def _right_drag(self):
        words = self._move(*self._inside()) + ["mousedown", "3"]
        for _ in range(self.rng.randint(1, 4)):
            words += self._move(*self._anywhere())
        return words + ["mouseup", "3"]

    def _click(self):
        return self._move(*self._inside()) + ["click", str(self.rng.randint(1, 5))]

    def _resize(self, size=None):
        if size is None:
            kind = self.rng.random()
            if kind < 0.3:
                size = (self.rng.randint(1, 20), self.rng.randint(1, 20))
            elif kind < 0.5:
                size = (self.rng.randint(1000, 2000), self.rng.randint(800, 1500))
            else:
                size = (self.rng.randint(100, 900), self.rng.randint(80, 700))
        self.size = size
        return ["windowsize", self.window, str(size[0]), str(size[1])]

    def action(self, index):
        """The index-th action: the first ones visit the extreme sizes."""
        if index == 3:
            return self._resize((1, 1))
        if index == 6:
            return self._resize((2000, 1500))
        roll = self.rng.random()
        pointer_ok = min(self.size) >= 40
        if roll < 0.25:
            return self._key(self.rng.choice(PRINTABLE))
        if roll < 0.35:
            return self._key("space")
        if roll < 0.55:
            return self._key(self.rng.choice(["Left", "Right", "Up", "Down"]))
        if roll < 0.62:
            return self._key(self.rng.choice(IGNORED_SPECIAL))
        if roll < 0.70 or not pointer_ok:
            return self._resize() if roll < 0.70 else self._key(self.rng.choice(PRINTABLE))
        if roll < 0.80:
            return self._click()
        if roll < 0.90:
            return self._drag(with_right=False)
        if roll < 0.95:
            return self._drag(with_right=True)
        return self._right_drag()


class Abuse(OnPrivateX):
    screen_size = f"{SCREEN[0]}x{SCREEN[1]}"

    def test_storm_of_input_and_resizes_leaves_the_right_state(self):
        with replayable_seed() as seed:
            self.storm(seed, int(os.environ.get("STORM_ACTIONS", "0")))

    def storm(self, seed, fixed_count):
        viewer = self.builds.viewer_on(self.xvfb, self.builds.probe)
        self.addCleanup(viewer.close)
        viewer.xdotool("windowfocus", "--sync", viewer.window)
        storm = Storm(seed, viewer.window)

        count, events, started = 0, 0, time.monotonic()
        while (count < fixed_count if fixed_count else time.monotonic() - started < 20.0):
            chunk = []
            for _ in range(min(8, fixed_count - count) if fixed_count else 8):
                chunk += storm.action(count)
                count += 1
            events += sum(word in ("key", "mousemove", "mousedown", "mouseup", "click",
                                   "windowsize") for word in chunk)
            viewer.xdotool(*chunk)
            self.assertIsNone(viewer.process.poll(), "the viewer died")
        print(
            f"storm: {count} actions, {events} X requests in "
            f"{time.monotonic() - started:.1f} s (replay: STORM_SEED={seed} "
            f"STORM_ACTIONS={count})",
            file=sys.stderr,
            flush=True)

        # Still responsive: back to a normal size, a rate change visibly moves the stars.
        viewer.resize(*VIEW)
        if storm.model.animating:
            viewer.xdotool("key", "space")
            storm.model = storm.model.key("space")
        before = viewer.settled_screenshot()
        viewer.xdotool("key", "Right")
        storm.model = storm.model.key("Right")
        self.assertNotEqual(viewer.settled_screenshot(), before, "no response")

        viewer.xdotool("key", "Escape")
        self.assertEqual(viewer.wait(), 0, viewer.stderr)
        state = View.parse(viewer.stderr)
        self.assertEqual(dataclasses.replace(state, tick=0), storm.model)
        self.assertGreater(state.tick, 0)


def readings(rss_path):
    """The counter's readings of resident memory so far: KiB by frame."""
    if not os.path.exists(rss_path):
        return {}
    with open(rss_path) as f:
        return {int(words[1]): int(words[2]) for words in map(str.split, f)}


class Memory(unittest.TestCase):

    @unittest.skipIf(os.environ.get("SPIRELLE_SANITIZED"),
                     "a sanitizer's allocator keeps freed memory on purpose")
    def test_resident_memory_stays_flat_over_twenty_thousand_frames(self):
        # Mesa's immediate mode itself keeps a record that grows with each frame of points
        # (about 1 MiB by frame 16,384), so the viewer is measured beside a control that
        # sends the same number of points through the same calls without computing them.
        # Side by side; a failure in either run fails the test with its own message.
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            viewer, control = pool.map(self.resident_growth,
                                       (self.builds.viewer, self.builds.precomputed))
        print(f"\nresident memory from frame 1,000 to 20,000: viewer {viewer}, control {control}",
              file=sys.stderr)
        self.assertLessEqual((viewer[1] - viewer[0]) - (control[1] - control[0]), 1024)

    def resident_growth(self, binary):
        """Resident memory in KiB after 1,000 and after 20,000 frames, on a server of its own."""
        rss_path = os.path.join(tempfile.mkdtemp(prefix="spirelle-rss-"), "rss")
        self.addCleanup(shutil.rmtree, os.path.dirname(rss_path))
        with Xvfb() as xvfb:
            viewer = self.builds.viewer_on(xvfb, binary, env={"GLSPY_RSS": rss_path})
            self.addCleanup(viewer.close)
            until(lambda: 20000 in readings(rss_path), 600, f"{binary}'s 20,000th frame", 1)
            self.assertEqual(viewer.quit(), 0)
        return readings(rss_path)[1000], readings(rss_path)[20000]


if __name__ == "__main__":
    run_tests(("viewer", "probe", "precomputed", "counter"), Abuse, Memory)
