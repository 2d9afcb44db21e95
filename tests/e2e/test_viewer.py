# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""End-to-end tests of the viewer: the real binary on a private X server, real X input."""
import math
import time

from instruments.view import VIEW, View, f32
from instruments.xserver import WindowManager, Xvfb, covering_window
from tests.e2e.harness import (OnPrivateX, assert_paused, differing_pixels, run_tests,
                               set_x_resources)
from tests.vectors.star_vectors import field

WHITE, BLACK = b"\xff\xff\xff", b"\x00\x00\x00"
# The window's centre, where the drags start.
X, Y = VIEW[0] // 2, VIEW[1] // 2


class ViewerTest(OnPrivateX):

    def start(self, binary="viewer", spy=False, xvfb=None, **kwargs):
        viewer = self.builds.viewer_on(xvfb or self.xvfb,
                                       getattr(self.builds, binary),
                                       preload=self.builds.spy if spy else None,
                                       **kwargs)
        self.addCleanup(viewer.close)
        return viewer

    def paused(self, **kwargs):
        """A viewer that has drawn some frames and then been paused with the space bar."""
        viewer = self.start(**kwargs)
        viewer.await_frames(3)
        viewer.keys("space")
        assert_paused(viewer)
        return viewer

    def assertQuits(self, viewer):
        self.assertEqual(viewer.quit(), 0, viewer.stderr)


class Window(ViewerTest):

    def test_title_position_and_size(self):
        viewer = self.start()
        self.assertEqual(viewer.geometry(), ("Spirelle", (10, 10), VIEW))
        self.assertQuits(viewer)

    def test_white_points_on_black(self):
        viewer = self.start()
        shot = viewer.settled_screenshot()
        self.assertEqual(shot.colours(), {WHITE, BLACK})
        lit = len(shot.lit())
        # Thousands of points, most of the window still dark.
        self.assertGreater(lit, 3000)
        self.assertLess(lit, shot.width * shot.height // 3)
        self.assertQuits(viewer)

    def test_resize_keeps_the_disc_round(self):
        viewer = self.paused()
        viewer.keys(*["Up"] * 100, delay_ms=1)  # zoom out until the whole disc fits
        narrow = viewer.settled_screenshot()
        viewer.resize(2 * VIEW[0], VIEW[1])
        wide = viewer.settled_screenshot()
        self.assertEqual((wide.width, wide.height), (2 * VIEW[0], VIEW[1]))
        for shot in (narrow, wide):
            xs, ys = zip(*shot.lit())
            width, height = max(xs) - min(xs), max(ys) - min(ys)
            self.assertAlmostEqual(width / height, 1.0, delta=0.03)
            self.assertAlmostEqual((max(xs) + min(xs)) / 2, shot.width / 2, delta=3)
        # The same scale in both: the visible height does not change.
        self.assertAlmostEqual(max(ys) - min(ys), height, delta=2)
        self.assertQuits(viewer)

    def test_follows_the_screens_scale_framed_and_turned_as_at_scale_one(self):
        # The resource that desktops set for their scale: 192 dots per inch at 200%.
        view = View(tick=500, zoom=f32(0.6), angle_x=-30.0, angle_y=-100.0, animating=False)
        for dpi in (192, 144):
            scale = dpi / 96
            size = (int(VIEW[0] * scale), int(VIEW[1] * scale))
            with self.subTest(dpi=dpi), Xvfb() as scaled_screen:
                set_x_resources(scaled_screen.display, f"Xft.dpi:\t{dpi}\n")
                viewer = self.start(binary="probe",
                                    xvfb=scaled_screen,
                                    env={"SPIRELLE_TEST_VIEW": view.text()})
                corner = int(10 * scale)
                self.assertEqual(viewer.geometry(), ("Spirelle", (corner, corner), size))
                # 120 pixels across and down, by way of one pixel that is less than one at
                # scale 1: a degree for each scale pixels.
                x, y = size[0] // 2, size[1] // 2
                viewer.drag(1, [(x, y), (x + 1, y + 1), (x + 120, y + 120)])
                scaled = viewer.settled_screenshot()
                self.assertQuits(viewer)
                turned = View.parse(viewer.stderr)
                self.assertEqual(turned, view.turned(120 / scale, 120 / scale))

                # The same view at scale 1, its window resized to the same size.
                viewer = self.start(binary="probe", env={"SPIRELLE_TEST_VIEW": turned.text()})
                self.assertEqual(viewer.geometry()[1:], ((10, 10), VIEW))
                viewer.resize(*size)
                plain = viewer.settled_screenshot()
                self.assertQuits(viewer)
                self.assertEqual((scaled.width, scaled.height), size)
                self.assertEqual(differing_pixels(scaled.pixels, plain.pixels, size[0])[:5], [])
                self.assertGreater(len(scaled.lit()), 3000)

    def test_escape_ends_with_status_zero_and_prints_nothing(self):
        viewer = self.start()
        self.assertQuits(viewer)
        self.assertEqual(viewer.stdout, "")


class Animation(ViewerTest):

    def test_runs_then_holds_still_while_paused_then_resumes(self):
        viewer = self.start()
        first = viewer.settled_screenshot()
        self.assertNotEqual(viewer.settled_screenshot(), first, "the galaxy does not turn")
        viewer.keys("space")
        assert_paused(viewer)
        still = viewer.screenshot()
        self.assertEqual(viewer.settled_screenshot(), still, "the galaxy moves while paused")
        viewer.keys("space")
        self.assertNotEqual(viewer.settled_screenshot(), still, "the galaxy does not resume")
        self.assertQuits(viewer)

    def test_arrows_and_left_drag_redraw_while_paused(self):
        viewer = self.paused()
        before = viewer.settled_screenshot()
        for change in (lambda: viewer.keys("Left"), lambda: viewer.keys("Right"),
                       lambda: viewer.keys("Up"), lambda: viewer.keys("Down"),
                       lambda: viewer.drag(1, [(X, Y), (X + 10, Y + 10), (X + 40, Y + 30)])):
            change()
            after = viewer.settled_screenshot()
            self.assertNotEqual(after, before)
            before = after
        assert_paused(viewer)
        self.assertQuits(viewer)

    def test_right_drag_and_plain_keys_change_nothing(self):
        viewer = self.paused()
        before = viewer.settled_screenshot()
        viewer.drag(3, [(X, Y), (X + 20, Y + 20), (X + 60, Y + 60)])
        viewer.keys("a", "z", "5", "Return", "F1", "Next")
        self.assertEqual(viewer.settled_screenshot(), before)
        self.assertQuits(viewer)


class Rest(ViewerTest):
    """On a desktop whose window manager (openbox) iconifies windows and does not composite:
    while its window cannot be seen, the viewer rests."""
    # A process asleep in its event loop uses next to no processor; a running viewer, most of
    # a core. Over two seconds it may use this much.
    RESTING_CPU_SECONDS = 0.05

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.window_manager = WindowManager(cls.xvfb)
        cls.addClassCleanup(cls.window_manager.close)

    def assertRests(self, viewer):
        """Once the viewer has removed its idle handler, it calls no idle, draws no frame and
        sleeps: two seconds of it cost next to no processor."""
        viewer.await_idle(False)
        calls, frames, cpu = viewer.idle_calls(), viewer.frames(), viewer.cpu_seconds()
        time.sleep(2)
        self.assertEqual((viewer.idle_calls(), viewer.frames()), (calls, frames))
        self.assertLess(viewer.cpu_seconds() - cpu, self.RESTING_CPU_SECONDS * viewer.slowdown)
        return calls

    def assertGoesOn(self, viewer):
        viewer.await_idle(True)
        viewer.await_frames(viewer.frames() + 5)

    def test_minimised_it_rests_and_restored_goes_on_from_the_same_tick(self):
        viewer = self.start(binary="probe", spy=True)
        viewer.await_frames(5)
        viewer.minimize()
        rested_at = self.assertRests(viewer)
        viewer.restore()
        self.assertGoesOn(viewer)
        self.assertGreater(viewer.idle_calls(), rested_at)
        self.assertQuits(viewer)
        # Each tick is a call of the idle handler, so none passed while it rested.
        self.assertEqual(View.parse(viewer.stderr).tick, int(viewer.report()["idle_calls"]))

    def test_a_paused_viewer_stays_paused_when_restored_and_space_resumes_it(self):
        viewer = self.paused(binary="probe", spy=True)
        calls = viewer.idle_calls()
        viewer.minimize()
        self.assertEqual(self.assertRests(viewer), calls)
        viewer.restore()
        assert_paused(viewer)
        self.assertEqual(viewer.idle_calls(), calls)
        viewer.keys("space")
        self.assertGoesOn(viewer)
        self.assertQuits(viewer)
        self.assertEqual(View.parse(viewer.stderr).tick, int(viewer.report()["idle_calls"]))

    def test_covered_by_a_window_it_rests_and_uncovered_goes_on(self):
        viewer = self.start(spy=True)
        viewer.await_frames(5)
        with covering_window(self.xvfb.display):
            self.assertRests(viewer)
        self.assertGoesOn(viewer)
        self.assertQuits(viewer)


def frame_matrices(state, width=VIEW[0], height=VIEW[1]):
    """The model-view and projection a frame must set up, column by column, worked out here
    from the view state alone: a perspective of 50 degrees from 0.1 to 200, the eye 6 units
    from the disc, the zoom on every axis, then angleX about X and angleY about Y."""

    def product(*factors):
        result = factors[0]
        for m in factors[1:]:
            result = [[sum(result[r][k] * m[k][c] for k in range(4)) for c in range(4)]
                      for r in range(4)]
        return result

    def rotation(degrees, a, b):  # in the plane of axes a and b
        m = [[float(r == c) for c in range(4)] for r in range(4)]
        c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
        m[a][a], m[a][b], m[b][a], m[b][b] = c, -s, s, c
        return m

    cot, near, far, zoom = 1 / math.tan(math.radians(25)), 0.1, 200.0, state.zoom
    projection = [[cot * height / width, 0, 0, 0], [0, cot, 0, 0],
                  [0, 0, (far + near) / (near - far), 2 * far * near / (near - far)], [0, 0, -1, 0]]
    modelview = product([[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, -6], [0, 0, 0, 1]],
                        [[zoom, 0, 0, 0], [0, zoom, 0, 0], [0, 0, zoom, 0], [0, 0, 0, 1]],
                        rotation(state.angle_x, 1, 2), rotation(state.angle_y, 2, 0))
    return [[m[r][c] for c in range(4) for r in range(4)] for m in (modelview, projection)]


class Output(ViewerTest):

    def test_the_last_frame_has_exact_vertices_under_the_view_states_transform(self):
        viewer = self.paused(binary="probe", spy=True)
        viewer.keys(*["Up"] * 30, delay_ms=1)
        viewer.drag(1, [(X, Y), (X + 30, Y + 20), (X + 50, Y - 10)])  # about both axes
        viewer.keys("Right")  # one more frame, drawn at the final tick and rate
        viewer.settled_screenshot()
        self.assertQuits(viewer)
        state = View.parse(viewer.stderr)
        self.assertGreater(state.tick, 0)
        self.assertEqual(state.spin_rate, View().key("Right").spin_rate)
        self.assertEqual((state.angle_x, state.angle_y), (-10.0, 50.0))
        report = viewer.report()
        for name, expected in zip(("modelview", "projection"), frame_matrices(state)):
            drawn = [float.fromhex(v) for v in report[name].split()]
            off = [(i, a, b) for i, (a, b) in enumerate(zip(drawn, expected)) if abs(a - b) > 1e-5]
            self.assertEqual(off, [], name + ": (element, drawn, expected)")
        drawn = viewer.vertices()
        expected = [
            v for star in field(state.tick, state.spin_rate) for v in (star[4], star[5], 0.0)
        ]
        self.assertEqual(len(drawn), 3 * 25000)
        mismatches = sum(1 for a, b in zip(drawn, expected) if a != b)
        self.assertEqual(mismatches, 0)

    def test_pending_gl_errors_are_reported_one_per_frame(self):
        # Six codes are injected as if pending together, two of them unknown to GLU; then
        # comes a real error, raised by the driver for a point size of -1 in the first frame.
        viewer = self.start(
            spy=True,
            env={"GLSPY_ERRORS": "0x500,0x501,0x502,0x505,0x507,0xbeef", "GLSPY_PROVOKE": "1"})
        viewer.await_frames(8)
        self.assertQuits(viewer)
        self.assertEqual(viewer.stdout.splitlines(), [
            "GL Error invalid enumerant (0x500) at line 82",
            "GL Error invalid value (0x501) at line 82",
            "GL Error invalid operation (0x502) at line 82",
            "GL Error out of memory (0x505) at line 82",
            "GL Error unknown error (0x507) at line 82",
            "GL Error unknown error (0xbeef) at line 82",
            "GL Error invalid value (0x501) at line 82",
        ])
        report = viewer.report()
        # One code per frame, in consecutive frames, and every one of them shown.
        self.assertEqual(report["injected_frames"].split(), ["0", "1", "2", "3", "4", "5"])
        self.assertGreater(int(report["frames"]), 7)


if __name__ == "__main__":
    run_tests(("viewer", "probe", "spy", "counter"), ViewerTest)
