# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The viewer built for another CPU, run under its emulator, against this machine's own test
build: the same three views must draw the same vertices, matrices and pixels."""
import sys
import unittest

from instruments.view import View
from instruments.viewer import Viewer
from instruments.xserver import Xvfb
from tests.e2e.harness import differing_pixels, run_tests, three_views


class NativeMatch(unittest.TestCase):

    def test_three_views_draw_what_the_native_build_draws(self):
        # The other CPU's run takes the inputs; this machine's build then starts at each view.
        builds = self.builds
        views, report, vertices = three_views(builds.probe, builds.spy, builds.emulation)
        with Xvfb() as xvfb:
            for pixels, state in views:
                with Viewer(xvfb,
                            builds.desktop_probe,
                            preload=builds.desktop_spy,
                            env={"SPIRELLE_TEST_VIEW": state.text()}) as viewer:
                    drawn = viewer.settled_screenshot().pixels
                    self.assertEqual(viewer.quit(), 0, viewer.stderr)
                    native_report, native_vertices = viewer.report(), viewer.vertices()
                self.assertEqual(View.parse(viewer.stderr), state, "the native build moved")
                differ = differing_pixels(pixels, drawn)
                print("%s: %d pixels differ %s" % (state.text(), len(differ), differ[:10]),
                      file=sys.stderr)
                self.assertEqual(differ, [], "(x, y, emulated, native)")
        # The last view, turned both ways and zoomed out: the vertices and both matrices, bits.
        self.assertEqual(len(vertices), 3 * 25000)
        self.assertEqual(vertices.tobytes(), native_vertices.tobytes())
        for name in ("modelview", "projection"):
            self.assertEqual(report[name], native_report[name], name)


if __name__ == "__main__":
    run_tests(("probe", "spy", "emulator", "desktop-probe", "desktop-spy"), NativeMatch)
