# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The page in real browsers, with real key presses, drags and touches: the installed page
(--site) served on localhost, and one set of tests run through each engine's driver
(instruments/browser.py): headless Chromium, WebKitGTK's MiniBrowser and Firefox. A test that
needs what an engine's driver cannot do skips there, with the reason the driver gives."""
import base64
import dataclasses
import io
import json
import math
import os
import random
import shutil
import sys
import time
import unittest

from PIL import Image

from instruments.browser import (COLLECT_ERRORS, COUNT_CONTEXTS, COUNT_FRAMES, INJECT_SCRIPT,
                                 LOSE_CONTEXT, PHONE, STATE, TICK_AND_FRAMES, WATCH_POLICY,
                                 Chromium, Firefox, WebKit, await_started, set_view)
from instruments import xserver
from instruments.site import serve, site_for
from instruments.page_input_model import PageInputModel
from instruments.view import VIEW, View
from instruments.wait import until
from tests.e2e.harness import (OnPrivateX, assert_draws_nothing, differing_pixels, replayable_seed,
                               run_tests, three_views)


class Page(unittest.TestCase):
    """The tests, in Chromium; the classes below run them in the other engines."""
    maxDiff = None
    ENGINE = Chromium

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = serve(cls.builds.site)
        cls.addClassCleanup(cls.server.shutdown)
        cls.address = "http://127.0.0.1:%d/" % cls.server.server_address[1]

    def needs(self, capability):
        """Skips the test where the engine's driver cannot do it, with the driver's reason."""
        if capability in self.ENGINE.CANNOT:
            self.skipTest("%s cannot: %s" % (self.ENGINE.NAME, self.ENGINE.CANNOT[capability]))

    def open(self,
             webgl=True,
             program=None,
             screen=None,
             before_load=None,
             still=False,
             fragment="",
             engine=None):
        """The page in a new browser, with the given build's program instead of its own; on the
        screen given (emulate's arguments) if any; with a script run before the page's own if
        given; on a device that asks for reduced motion if still; with the fragment given in
        its address; in another engine than the class's if given. Returns the server of the
        program's page."""
        engine = engine or self.ENGINE
        server = None
        if engine.CAPTURES_FROM_TEST_BUILD:
            program = program or self.builds.probe
        if program:
            site = site_for(program, self.builds.site)
            self.addCleanup(shutil.rmtree, os.path.dirname(site))
            server = serve(site)
            self.addCleanup(server.shutdown)
        xvfb = getattr(self, "xvfb", None)
        if engine is not Chromium and xvfb is None:
            xvfb = xserver.Xvfb(OnPrivateX.screen_size)
            self.addCleanup(xvfb.close)
        if getattr(self, "page", None):
            self.page.close()  # one browser at a time: a test's earlier page ends here
        self.page = engine(webgl, xvfb, self.builds.puppeteer)
        self.addCleanup(self.page.close)
        if screen:
            self.page.emulate(*screen)
        if before_load:
            self.page.before_load(before_load)
        if still:
            self.page.reduce_motion()
        address = "http://127.0.0.1:%d/" % server.server_address[1] if server else self.address
        self.page.goto(address + ("#" + fragment if fragment else ""))
        if webgl:
            self.await_first_frame()
        return server

    def await_first_frame(self):
        """Waits for the program to start, then for its first frame, which follows within a
        frame or two: the canvas is no longer blank. Then counts frames and errors."""
        await_started(self.page.evaluate)
        self.until(lambda: self.page.capture().getbbox(), "nothing drawn 10 s after the start")
        self.page.run(COUNT_FRAMES + COLLECT_ERRORS)

    def until(self, condition, failure, timeout=10):
        """instruments.wait's until, with the failure said as the tests here say it."""
        return until(condition, timeout, failure, interval=0.05)

    def frames(self):
        return self.page.evaluate("window.spirelleFrames")

    def ticks_and_frames(self):
        """The probe's tick and the frames drawn, read together between two frames."""
        view, frames = self.page.evaluate(TICK_AND_FRAMES)
        return View.parse(view).tick, frames

    def state(self):
        return View.parse(self.page.evaluate(STATE))

    def assert_one_step_per_frame(self):
        """Over the next 30 frames of running, however long a loaded machine takes to draw
        them, the galaxy steps once for each frame drawn."""
        tick, drawn = self.ticks_and_frames()
        self.await_frames(drawn + 30, timeout=60)
        ticks, frames = (now - then for now, then in zip(self.ticks_and_frames(), (tick, drawn)))
        self.assertGreaterEqual(frames, 30)
        self.assertLessEqual(abs(ticks - frames), 1, "%d ticks in %d frames" % (ticks, frames))

    def set_view(self, view):
        self.page.evaluate(set_view(view))

    def matrices(self):
        """The probe's model-view and projection at its last glBegin, in hex."""
        return dict(
            line.split(None, 1) for line in self.page.evaluate(
                "Module.UTF8ToString(Module._spirelleMatrices())").splitlines())

    def await_frames(self, count, timeout=10):
        self.until(lambda: self.frames() >= count, "%d frames awaited" % count, timeout)

    def assert_paused(self):
        self.page.settle()
        assert_draws_nothing(self.frames)

    def settled_capture(self):
        """The canvas once every input so far has been handled and drawn."""
        self.page.settle()
        return self.page.capture()

    def press(self, *keys):
        self.page.press(keys)

    def canvas_box(self):
        """The canvas's left, top, width and height in CSS pixels."""
        return self.page.evaluate("(() => { const r = Module.canvas.getBoundingClientRect(); "
                                  "return [r.left, r.top, r.width, r.height]; })()")

    def drag(self, steps, dx=0, dy=0):
        """From the canvas's centre, in steps of dx, dy pixels with the left button held."""
        left, top, width, height = self.canvas_box()
        x, y = round(left + width / 2), round(top + height / 2)
        self.page.drag([(x + dx * step, y + dy * step) for step in range(steps + 1)])

    def assert_sharp_and_round(self, ratio):
        """The drawing buffer is the canvas's size in device pixels, and the disc, drawn whole
        at a quarter size, is only black and white (nothing scaled it), as wide as high, and
        as high as a 50-degree view of 2.8 units either side of the centre makes it."""
        *buffer, css_width, css_height = self.page.evaluate(
            "(() => { const c = Module.canvas, r = c.getBoundingClientRect(); "
            "return [c.width, c.height, r.width, r.height]; })()")
        self.assertEqual(buffer, [round(css_width * ratio), round(css_height * ratio)])
        self.set_view(dataclasses.replace(self.state(), zoom=0.25))
        picture = self.settled_capture()
        self.assertEqual(list(picture.size), buffer)
        # Its edges may show the page beside a canvas placed at a fraction of a pixel.
        inside = picture.crop((1, 1, buffer[0] - 1, buffer[1] - 1))
        self.assertLessEqual(set(inside.getdata()), {(0, 0, 0), (255, 255, 255)})
        left, top, right, bottom = inside.getbbox()
        self.assertAlmostEqual((right - left) / (bottom - top), 1, delta=0.03)
        self.assertAlmostEqual((bottom - top) / buffer[1], 7.1 * 0.25 / 2.8, delta=0.05)

    def text(self, element):
        return self.page.evaluate("document.getElementById(%r).innerText" % element)

    def status(self):
        return self.text("status")

    def exit_status(self):
        return self.page.evaluate("document.body.dataset.exitStatus")

    def test_a_black_canvas_of_white_points_spread_over_a_disc(self):
        self.open()
        self.assertEqual(self.page.evaluate("document.title"), "Spirelle")
        icon = self.page.evaluate("document.querySelector('link[rel=icon]').href")
        self.assertTrue(icon.endswith("favicon.png"))
        self.assertEqual(self.canvas_box()[2:], list(VIEW))
        self.press(" ")
        self.assert_paused()
        still = self.page.capture()
        self.assertLessEqual(set(still.getdata()), {(0, 0, 0), (255, 255, 255)})
        width, height = VIEW
        off_axes = [
            1 for (x, y) in ((i % width, i // width) for i, p in enumerate(still.getdata()) if p[0])
            if abs(x - width // 2) > 2 and abs(y - height // 2) > 2
        ]
        self.assertGreater(len(off_axes), 3000)
        self.assertEqual(self.page.errors(), [])

    def test_the_buttons_are_named_for_assistive_technology(self):
        self.needs("accessibility")
        self.open()
        self.assertEqual(self.page.accessible_names("button"), [
            "Zoom out", "Zoom in", "Slower", "Faster", "Pause or resume", "Quit", "Share this view",
            "Save picture", "Full screen"
        ])

    def test_space_pauses_and_resumes_and_the_rate_keys_redraw_while_paused(self):
        self.open()
        self.press(" ")
        self.assert_paused()
        still = self.page.capture()
        for key in ("ArrowRight", "ArrowLeft"):
            self.press(key)
            moved = self.settled_capture()
            self.assertNotEqual(moved, still, "%r does not redraw while paused" % key)
            still = moved
        drawn = self.frames()
        self.press(" ")
        self.await_frames(drawn + 1)  # none while paused: this frame is the resumed galaxy's
        self.assertNotEqual(self.page.capture(), still, "space does not resume")
        # The keys were the viewer's: the page did not scroll.
        self.assertEqual(self.page.evaluate("window.scrollY"), 0)

    def test_keys_and_a_drag_change_the_view_by_exact_steps_and_escape_ends_it(self):
        self.open(program=self.builds.probe)
        self.assert_one_step_per_frame()
        before = self.state()
        self.press("ArrowRight", "ArrowUp", " ")
        after = self.state()
        self.assertEqual(dataclasses.replace(after, tick=before.tick),
                         before.key("ArrowRight").key("ArrowUp").key(" "))
        self.assert_paused()
        left, top, _, _ = self.canvas_box()
        x, y = round(left + VIEW[0] / 2), round(top + VIEW[1] / 2)
        self.page.drag([(x, y), (x + 10, y + 5), (x + 30, y + 20)])
        self.assertEqual(self.state(), after.turned(30, 20))
        self.press("Escape")
        self.until(lambda: self.exit_status() is not None, "Escape did not end the program")
        self.assertEqual(self.exit_status(), "0")
        self.assertEqual(self.page.errors(), [])

    def test_the_canvas_shows_the_desktop_pixels_for_the_same_view(self):
        self.assertTrue(
            self.builds.desktop_probe and os.path.exists(self.builds.desktop_probe),
            "no desktop test build (--desktop-probe): scripts/build-web.sh --test "
            "builds it and gives it")
        views, report, _ = three_views(self.builds.desktop_probe, self.builds.desktop_spy)
        self.open(program=self.builds.probe)
        self.press(" ")
        self.assert_paused()
        for desktop, state in views:
            self.set_view(state)
            differ = differing_pixels(self.settled_capture().tobytes(), desktop)
            print("%s, %s: %d pixels differ %s" %
                  (self.ENGINE.NAME, state, len(differ), differ[:5]),
                  file=sys.stderr)
            # A star within a rounding error of a pixel's edge may land beside the desktop's:
            # two pixels each, 0 to 2 stars a frame when measured.
            self.assertLessEqual(len(differ), 20,
                                 "the canvas differs from the desktop at %s" % differ[:5])
        # The last view's matrices, as the layer holds them and as desktop OpenGL did: equal
        # element by element, or a star near the eye could be clipped on one and not the other.
        for name, drawn in self.matrices().items():
            self.assertEqual([float.fromhex(v) for v in drawn.split()],
                             [float.fromhex(v) for v in report[name].split()], name)

    def test_gl_errors_reach_the_console_area(self):
        self.open(program=self.builds.probe)
        # A call the layer refuses leaves an invalid enumerant for the next frame to report.
        self.page.evaluate("Module._spirelleRefusedCall()")
        console = lambda: self.text("console").splitlines()  # noqa: E731
        self.until(console, "no line in the console area")
        self.assertEqual(console(), ["GL Error invalid enumerant (0x500) at line 82"])
        # A lost context is one line in the console area and one on the page, not one a frame.
        self.page.run(LOSE_CONTEXT)
        self.until(lambda: len(console()) > 1, "the lost context is not reported")
        self.await_frames(self.frames() + 3)
        self.assertEqual(console()[1:], ["GL Error context lost (0x9242) at line 82"])
        self.assertIn("reload the page", self.status())  # should the context never come back
        # Given back, it draws again, and the page says nothing more.
        drawn = self.frames()
        self.page.evaluate("losing.restoreContext()")
        self.until(lambda: not self.status(), "the status line stays")
        self.await_frames(drawn + 2)
        self.assertTrue(self.page.displayed("#canvas"))
        self.assertEqual(len(console()), 2)
        self.assertEqual(self.page.errors(), [])

    def test_a_lost_context_comes_back_with_the_same_galaxy(self):
        self.open(program=self.builds.probe)
        self.drag(3, 10, 5)
        self.press("ArrowUp", "ArrowRight", " ")
        self.assert_paused()
        before, picture = self.state(), self.page.capture()
        self.page.run(LOSE_CONTEXT)
        self.until(lambda: "took back" in self.status(), "the loss is not on the status line")
        self.page.evaluate("losing.restoreContext()")
        self.until(lambda: not self.status(), "the status line stays")
        self.assertEqual(self.state(), before)
        self.assertEqual(self.settled_capture(), picture)

    def test_where_the_device_asks_for_reduced_motion_it_starts_still_until_asked(self):
        self.needs("reduced motion")
        self.open(program=self.builds.probe, still=True)
        # Drawn, at the very first step, and paused; the status line says why and what to press.
        self.assertEqual(self.state(), View(animating=False))
        self.assertIn("reduced motion", self.status())
        self.assertIn("Space or Pause or resume", self.status())
        self.assert_paused()
        self.press(" ")
        self.assert_one_step_per_frame()
        self.assertEqual(self.status(), "")
        self.assertTrue(self.state().animating)
        self.assertEqual(self.page.errors(), [])
        # A link that cannot be read says so first, and the galaxy is still paused.
        self.open(program=self.builds.probe, still=True, fragment="view=2")
        self.assertEqual(self.state(), View(animating=False))
        self.assertTrue(self.status().startswith("The view in this link could not be read"))
        self.assertIn("reduced motion", self.status())

    def shared_link(self, way):
        """The link Share this view gives, the way given: to a share sheet, to the clipboard, or
        shown, selected, where the browser offers neither. The browser's own are stood in for,
        since headless ones have no share sheet and ask before writing a clipboard."""
        self.page.run(SHARE_WAYS[way])
        self.page.click("#share")
        self.page.run("document.activeElement.blur()")
        if way == "shown":
            self.until(lambda: self.page.displayed("#link"), "the link is not shown")
            self.assertIn("below", self.status())
            return self.page.evaluate("window.spirelleShown")
        self.until(lambda: self.page.evaluate("window.spirelleLink"), "no link to " + way)
        if way == "clipboard":
            self.assertIn("copied", self.status())
        return self.page.evaluate("window.spirelleLink")

    def saved_picture(self):
        """The name and picture that Save picture saves, caught where the page hands them to the
        browser to download."""
        self.page.run(CATCH_DOWNLOAD)
        self.page.click("#save-picture")
        self.page.run("document.activeElement.blur()")
        self.until(lambda: self.page.evaluate("!!window.spirelleSaved"), "no picture saved")
        name, data = self.page.evaluate("window.spirelleSaved")
        return name, Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1])))

    def test_a_shared_view_opens_as_it_was_and_its_picture_is_the_canvas(self):
        # A view of its own, reached by a few of the storm's bursts, then paused.
        self.open(program=self.builds.probe)
        with replayable_seed() as seed:
            storm = PageStorm(self, random.Random(seed))
            storm.canvas()
            for kind in storm.rng.choices(storm.moving_bursts(), k=6) + ["keys"]:
                getattr(storm, kind)()
        self.page.settle()
        if self.state().animating:
            self.press(" ")
        self.assert_paused()
        view, picture = self.state(), self.settled_capture()
        links = {way: self.shared_link(way) for way in SHARE_WAYS}
        self.assertEqual(len(set(links.values())), 1, links)
        link = links["shown"]
        self.assertLess(len(link), len(self.address) + 100, link)
        name, saved = self.saved_picture()
        self.assertEqual(name, "spirelle-%d.png" % view.tick)
        self.assertEqual(list(saved.size),
                         self.page.evaluate("[Module.canvas.width, "
                                            "Module.canvas.height]"))
        self.assertEqual(differing_pixels(saved.convert("RGB").tobytes(), picture.tobytes()), [])

        # Opened in a new page: the same view, paused, and the same pixels, in the next engine
        # (a link made in one engine opens to the same pixels in another) and in this one.
        for engine in (NEXT_ENGINE[self.ENGINE], self.ENGINE):
            self.open(program=self.builds.probe, fragment=link.split("#", 1)[1], engine=engine)
            self.assertEqual(self.state(), view, engine.NAME)
            differ = differing_pixels(self.settled_capture().tobytes(), picture.tobytes())
            print("%s's link in %s: %d pixels differ" %
                  (self.ENGINE.NAME, engine.NAME, len(differ)),
                  file=sys.stderr)
            self.assertEqual(differ, [], engine.NAME)
            self.assert_paused()
            self.assertEqual(self.status(), "")

        # A turning view turns on from its tick.
        self.press(" ")
        self.await_frames(self.frames() + 3)
        turning = self.shared_link("clipboard")
        shared_tick = int(turning.split("&tick=", 1)[1].split("&", 1)[0])
        self.open(program=self.builds.probe, fragment=turning.split("#", 1)[1])
        self.assert_one_step_per_frame()
        now = self.state()
        self.assertGreater(now.tick, shared_tick)
        self.assertEqual(dataclasses.replace(now, tick=0),
                         dataclasses.replace(view, tick=0, animating=True))

        # A link that cannot be read: one line, and the start of a page without one.
        for damaged in ("view=1&tick=12", "view=2&tick=0", "top", link.split("#")[1] + "x"):
            self.open(program=self.builds.probe, fragment=damaged)
            self.assertEqual(dataclasses.replace(self.state(), tick=0), View(), damaged)
            self.assertEqual(
                self.status(), "The view in this link could not be read, so the "
                "galaxy starts as it always does.")
            self.assertEqual(self.page.errors(), [])

    def test_one_step_per_frame_drawn(self):
        self.open(program=self.builds.probe)
        # Pausing and resuming at once, again and again, leaves one step a frame.
        self.page.run("for (var i = 0; i < 5; i++) { Module.pressKey(32); Module.pressKey(32); }")
        self.assert_one_step_per_frame()

    def test_nothing_is_drawn_or_advanced_while_hidden(self):
        self.needs("hidden tab")
        self.open(program=self.builds.probe)
        # A tab opened over the page hides it; each change of visibility records where it was.
        self.page.run("""
            window.seen = [];
            document.addEventListener("visibilitychange", () => seen.push([document.visibilityState,
                Module.UTF8ToString(Module._spirelleState()), window.spirelleFrames]));""")
        self.page.hide_for(1.5)
        seen = self.page.evaluate("seen")
        self.assertEqual([visibility for visibility, *_ in seen], ["hidden", "visible"])
        (_, hidden, hidden_frames), (_, shown, shown_frames) = seen
        self.assertEqual((View.parse(shown).tick, shown_frames),
                         (View.parse(hidden).tick, hidden_frames), "it ran while hidden")

    def test_full_screen_fills_the_screen_with_a_round_disc_and_escape_leaves_it(self):
        self.needs("full screen")
        self.open(program=self.builds.probe)
        self.press(" ")
        self.assert_paused()
        self.set_view(dataclasses.replace(self.state(), zoom=0.25))
        windowed = self.settled_capture()
        self.page.click("#full-screen")
        size = ("[Module.canvas.width, Module.canvas.height, Math.round(innerWidth * "
                "devicePixelRatio), Math.round(innerHeight * devicePixelRatio)]")
        self.until(lambda: self.page.evaluate(size)[:2] == self.page.evaluate(size)[2:],
                   "the canvas does not fill the screen")
        width, height = self.page.evaluate(size)[:2]
        self.assertTrue(width > VIEW[0] and height > VIEW[1], (width, height))
        self.assert_sharp_and_round(1)
        self.press("Escape")
        self.until(
            lambda: self.page.evaluate("!document.fullscreenElement") and self.page.evaluate(size)
            [:2] == list(VIEW), "full screen stays")
        self.assertEqual(self.settled_capture(), windowed)
        self.assertIsNone(self.exit_status())
        self.assertEqual(self.page.errors(), [])

    def test_escape_ends_the_program_with_status_zero(self):
        self.open()
        self.press("Escape")
        self.until(lambda: self.exit_status() is not None, "Escape did not end the program")
        self.assertEqual(self.exit_status(), "0")
        self.assertIn("Spirelle has ended", self.status())
        self.assertIn("Reload the page", self.status())
        self.assertFalse(self.page.displayed("#canvas"))
        # Nothing runs any more: keys reach no handler and raise no errors.
        self.press("ArrowRight", " ")
        self.assert_paused()
        self.assertEqual(self.page.errors(), [])

    def test_its_policy_refuses_injected_script_and_nothing_in_a_whole_run(self):
        self.needs("script before load")
        self.open(program=self.builds.probe, before_load=WATCH_POLICY + COUNT_CONTEXTS)
        # It starts with one WebGL context, the program's, and asks it for no extension.
        self.assertEqual(self.page.evaluate("spirelleContexts"), [1, 0])
        violations = lambda: self.page.evaluate("spirelleViolations")  # noqa: E731
        self.press("ArrowUp", "ArrowRight", " ", " ")
        self.drag(3, 10, 5)
        self.page.run(LOSE_CONTEXT)
        self.until(lambda: "took back" in self.status(), "the loss is not on the status line")
        self.page.evaluate("losing.restoreContext()")
        self.until(lambda: not self.status(), "the status line stays")
        self.page.click("#full-screen")
        self.page.settle()
        self.press("Escape")  # leaves full screen, or ends the program where there was none
        self.page.settle()
        if self.exit_status() is None:
            self.page.click("[aria-label=Quit]")
        self.until(lambda: self.exit_status() is not None, "the program did not end")
        self.assertEqual(violations(), [])
        # The watch sees a refusal: a script injected as an attack would is refused and never runs.
        self.page.run(INJECT_SCRIPT)
        self.until(violations, "the injected script was not refused")
        self.assertEqual({v.split()[0] for v in violations()}, {"script-src-elem"})
        self.assertIsNone(self.page.evaluate("window.spirelleInjected"))

    def tap(self, label, hold=0.0):
        x, y = self.page.evaluate(
            "(() => { const r = document.querySelector('[aria-label=\"%s\"]')"
            ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()" %
            label)
        self.page.touch("touchStart", x, y)
        time.sleep(hold)
        self.page.touch("touchEnd", x, y)

    def test_at_a_pixel_ratio_of_two_a_star_is_a_pixel_and_a_drag_turns_as_at_one(self):
        self.needs("emulated screen")
        self.open(program=self.builds.probe, screen=(1100, 800, 2))
        self.assertEqual(self.canvas_box()[2:], list(VIEW))
        self.press(" ")
        self.assert_paused()
        self.assert_sharp_and_round(2)
        paused = self.state()
        self.drag(2, 15, 10)
        self.assertEqual(self.state(), paused.turned(30, 20))

    def test_on_a_phone_it_fits_turns_by_touch_and_its_buttons_press_keys(self):
        self.needs("emulated screen")
        self.open(program=self.builds.probe, screen=PHONE + (True, ))
        width, left, right, css_width, css_height = self.page.evaluate(
            "(() => { var r = Module.canvas.getBoundingClientRect(); return [document."
            "documentElement.scrollWidth, r.left, r.right, r.width, r.height]; })()")
        self.assertLessEqual(width, PHONE[0], "the page scrolls sideways")
        self.assertTrue(0 <= left and right <= PHONE[0] and css_width == 2 * css_height < VIEW[0])

        self.tap("Pause or resume")
        self.assertFalse(self.state().animating)
        self.assert_sharp_and_round(PHONE[2])
        # Turned sideways, the canvas grows to its full CSS width, and its buffer with it.
        self.page.emulate(PHONE[1], PHONE[0], PHONE[2], True)
        self.until(lambda: self.page.evaluate("Module.canvas.width") == VIEW[0] * PHONE[2],
                   "the drawing buffer does not follow the screen")
        self.assert_sharp_and_round(PHONE[2])
        self.page.emulate(*PHONE, True)
        self.until(lambda: self.canvas_box()[2] == css_width, "the canvas does not turn back")
        # A finger's drag turns the disc as far as the mouse's, a degree per canvas pixel.
        x, y = left + css_width / 2, 100
        turned = []
        for send in (self.page.touch, self.page.mouse):
            before = self.state()
            for step in range(4):
                send(("touchStart", "touchMove", "touchMove", "touchEnd")[step], x + 15 * step,
                     y + 10 * step)
            after = self.state()
            turned.append((after.angle_y - before.angle_y, after.angle_x - before.angle_x))
        self.assertEqual(turned[0], turned[1])
        self.assertAlmostEqual(turned[0][0], 30 * VIEW[0] / css_width, delta=1)
        self.assertEqual(self.page.evaluate("window.scrollY"), 0)

        for label, key in (("Zoom out", "ArrowUp"), ("Zoom in", "ArrowDown"),
                           ("Faster", "ArrowRight"), ("Slower", "ArrowLeft")):
            expected = self.state().key(key)
            self.tap(label)
            self.assertEqual(self.state(), expected, label)
        # Held, it repeats after half a second, every 33 ms at most: at most 2 presses and one
        # for each 33 ms past the first half-second of the hold as the page saw it, however late
        # a loaded machine lets it go.
        zoom = self.state().zoom
        self.page.run("""const button = document.querySelector('[aria-label="Zoom out"]');
            window.spirelleHeld = [];
            for (const type of ["pointerdown", "pointerup", "pointercancel"])
                button.addEventListener(type, () => spirelleHeld.push(performance.now()));""")
        self.tap("Zoom out", hold=1.5)
        self.page.settle()
        down, up, *_ = self.page.evaluate("spirelleHeld")
        presses = round(math.log(self.state().zoom / zoom) / math.log(0.99))
        self.assertTrue(2 <= presses <= 2 + (up - down - 500) / 33, (presses, up - down))
        # By keyboard: Tab to the first button, then Enter.
        expected = self.state().key("ArrowUp")
        self.page.run("document.activeElement.blur()")
        self.press("Tab", "Enter")
        self.assertEqual(self.state(), expected)
        self.tap("Quit")
        self.until(lambda: "has ended" in self.status(), "Quit did not end the program")
        self.assertEqual(self.page.errors(), [])

    def test_after_one_visit_it_loads_and_runs_offline(self):
        server = self.open(program=os.path.join(self.builds.site, "spirelle.js"))
        self.page.evaluate("navigator.serviceWorker.ready.then(() => true)")
        server.shutdown()
        server.server_close()
        self.page.refresh()
        await_started(self.page.evaluate)
        self.until(lambda: self.page.capture().getbbox(), "nothing drawn offline")
        self.assertTrue(self.page.evaluate("!!navigator.serviceWorker.controller"))

    def test_without_webgl_the_page_says_it_needs_it(self):
        self.open(webgl=False)
        self.until(lambda: "needs WebGL" in self.status(), "the page does not say it needs WebGL")
        self.assertFalse(self.page.displayed("#canvas"))

    def test_a_storm_of_input_leaves_the_view_the_model_predicts(self):
        with replayable_seed() as seed:
            PageStorm(self, random.Random(seed)).run(int(os.environ.get("STORM_BURSTS", "40")))


class PageStorm:
    """A seeded storm of input through the page, in bursts, each replayed on the model of the
    documented rules (instruments.page_input_model) and the page's view held to the model's
    after it. A few fixed
    bursts open it (run's openings); a burst that needs what the engine's driver cannot send is
    left out, and the storm says which were."""
    KEYS = ["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", " ", "a", "7", "Home", "PageDown"]
    BUTTONS = {
        "Zoom out": "ArrowUp", "Zoom in": "ArrowDown", "Slower": "ArrowLeft",
        "Faster": "ArrowRight", "Pause or resume": " "
    }
    # Each burst and what the engine must be able to do for it.
    NEEDS = {
        "keys": None, "mouse drag": None, "finger drag": "touch", "second finger": "touch",
        "pinch": "touch", "wheel": "wheel", "gesture": None, "button": None, "screen": None,
        "hidden tab": "hidden tab", "full screen": "full screen", "lost context": None
    }

    def __init__(self, test, rng):
        self.test, self.rng = test, rng
        self.model = PageInputModel()
        self.finger_number = 0
        self.where = {}  # each finger down, by number: its offset from the canvas's corner

    @property
    def page(self):
        return self.test.page

    def can(self, capability):
        return capability is None or capability not in self.test.ENGINE.CANNOT

    def moving_bursts(self):
        """The bursts that turn and zoom the view that the engine can send, by their methods."""
        return [
            kind.replace(" ", "_")
            for kind in ("keys", "mouse drag", "gesture", "finger drag", "pinch")
            if self.can(self.NEEDS[kind])
        ]

    def run(self, bursts):
        test = self.test
        test.open(program=test.builds.probe)
        test.page.run("window.spirelleWheels = []; Module.canvas.addEventListener('wheel', "
                      "(e) => spirelleWheels.push([e.deltaY, e.deltaMode, e.ctrlKey]), true);")
        # A viewport the page scrolls in, so that a wheel that scrolled it would show.
        self.screen(900, 360)
        test.press(" ")
        self.model.key(" ")
        kinds = [kind for kind, needs in self.NEEDS.items() if self.can(needs)]
        left_out = sorted(set(self.NEEDS) - set(kinds))
        print("%s leaves out: %s" % (test.ENGINE.NAME, ", ".join(left_out) or "nothing"),
              file=sys.stderr)
        # The first bursts: drags that a second finger lands in, the dragging finger lifting
        # last, then first; a narrow screen, where the canvas is smaller than the window it
        # stands for, and drags there; then the canvas whole again, a button tapped and
        # Safari's pinch.
        openings = [("second finger", (False, )), ("second finger", (True, )),
                    ("screen", (400, 420)), ("mouse drag", ()), ("finger drag", ()),
                    ("screen", (900, 360)), ("button", (False, )), ("gesture", ())]
        for burst in range(bursts):
            kind, arguments = openings[burst] if burst < len(openings) else \
                (self.rng.choice(kinds), ())
            if kind not in kinds:
                continue
            getattr(self, kind.replace(" ", "_"))(*arguments)
            print("burst %d: %s" % (burst, kind), file=sys.stderr)
            test.page.settle()
            expected, seen = self.model.view, test.state()
            test.assertEqual(dataclasses.replace(seen, tick=0), dataclasses.replace(expected,
                                                                                    tick=0),
                             "burst %d, %s: the page's view is not the model's" % (burst, kind))
            test.assertEqual(self.page.evaluate("[scrollX, scrollY, visualViewport.scale]"),
                             [0, 0, 1], "burst %d, %s: the page moved" % (burst, kind))
            # Chromium may make a touch uncancelable (seen in full screen after a hidden tab)
            # and says it ignored the page's cancel: its notice, not the page's error; the
            # view is held to the model all the same.
            errors = [e for e in self.page.errors() if "Ignored attempt to cancel a touch" not in e]
            test.assertEqual(errors, [], "burst %d, %s" % (burst, kind))
        test.assertIsNone(test.exit_status())

    def canvas(self):
        """The canvas's corner in whole page pixels, and its CSS size and drawing buffer, given to
        the model once the buffer has followed the box. The page's heading leaves the canvas at
        a fraction of a pixel, where Emscripten releases differ in how they give the offsets;
        padding the page's edge puts it on whole pixels."""
        read = """(() => {
            const body = document.body, box = () => Module.canvas.getBoundingClientRect();
            body.style.paddingTop = body.style.paddingLeft = "";
            const {left, top} = box();
            body.style.paddingTop = (Math.ceil(top) - top) + "px";
            body.style.paddingLeft = (Math.ceil(left) - left) + "px";
            const r = box(), c = Module.canvas;
            return [r.left, r.top, r.width, r.height, c.width, c.height,
                    c.width == Math.round(r.width * devicePixelRatio) &&
                    c.height == Math.round(r.height * devicePixelRatio)]; })()"""
        left, top, width, height, *buffer, _ = self.test.until(
            lambda: (seen := self.page.evaluate(read))[-1] and seen,
            lambda: "the buffer does not follow the box: %s" % self.page.evaluate(read))
        self.test.assertEqual([left, top], [round(left), round(top)], "not on whole pixels")
        self.model.canvas, self.model.buffer = (width, height), tuple(buffer)
        self.corner = (left, top)
        return width, height

    def scroll_back(self):
        """The page scrolled back to its top, once any smooth scrolling has ended."""
        self.test.until(
            lambda: self.page.evaluate("(() => { scrollTo({top: 0, left: 0, behavior: 'instant'});"
                                       " return scrollX == 0 && scrollY == 0; })()"),
            "the page does not scroll back")

    def inside(self):
        """A point of the canvas that the viewport shows, as an offset from its corner in whole
        CSS pixels."""
        width, height = self.model.canvas
        shown = self.page.evaluate("[innerWidth, innerHeight]")
        return tuple(
            self.rng.randrange(int(min(size, view - corner)))
            for size, view, corner in zip((width, height), shown, self.corner))

    def anywhere(self):
        """A point of the viewport, as an offset from the canvas's corner."""
        width, height = self.page.evaluate("[innerWidth, innerHeight]")
        return (self.rng.randrange(width) - self.corner[0],
                self.rng.randrange(height) - self.corner[1])

    def at(self, offset):
        return self.corner[0] + offset[0], self.corner[1] + offset[1]

    def keys(self):
        keys = self.rng.choices(self.KEYS, k=self.rng.randint(1, 8))
        self.test.press(*keys)
        for key in keys:
            self.model.key(key)

    def mouse_drag(self):
        points = [self.inside()] + [self.anywhere() for _ in range(self.rng.randint(1, 5))]
        self.page.drag([self.at(point) for point in points])
        self.model.mouse_down(*points[0])
        for point in points[1:]:
            self.model.mouse_move(*point)
        self.model.mouse_up(*points[-1])

    def finger(self, change, finger, offset=None):
        """A finger's change; a finger lifts where it is."""
        offset = offset or self.where.pop(finger)
        if change != "lifted":
            self.where[finger] = offset
        self.page.finger(change, finger, *self.at(offset))
        self.model.finger(change, finger, *offset)

    def new_finger(self, offset=None):
        self.finger_number += 1
        self.finger("landed", self.finger_number, offset or self.inside())
        return self.finger_number

    def finger_drag(self):
        finger = self.new_finger()
        for _ in range(self.rng.randint(1, 5)):
            self.finger("moved", finger, self.anywhere())
        self.finger("lifted", finger)

    def second_finger(self, dragger_lifts_first=None):
        """One finger drags, a second lands, either moves, one lifts, the other goes on (and
        moves, where the dragging finger lifted first: it must not take the drag over)."""
        first = self.new_finger()
        self.finger("moved", first, self.anywhere())
        second = self.new_finger()
        for _ in range(self.rng.randint(1, 4)):
            self.finger("moved", self.rng.choice([first, second]), self.anywhere())
        fingers = [first, second]
        if dragger_lifts_first is None:
            self.rng.shuffle(fingers)
        elif not dragger_lifts_first:
            fingers.reverse()
        for finger in fingers:
            moves = self.rng.randint(0 if dragger_lifts_first is None else 1, 3)
            for _ in range(moves):
                self.finger("moved", finger, self.anywhere())
            self.finger("lifted", finger)

    def pinch(self):
        """Two fingers spread or close about the canvas's centre, in a few moves."""
        width, height = self.model.canvas
        centre = (int(width) // 2, int(height) // 2)
        # Half the width at most, less a pixel: a finger on the canvas's right edge would land
        # outside it (its box ends there), and the page would see one finger.
        reach = [self.rng.randint(5, int(width) // 2 - 1) for _ in range(self.rng.randint(2, 6))]
        fingers = [
            self.new_finger((centre[0] - reach[0], centre[1])),
            self.new_finger((centre[0] + reach[0], centre[1]))
        ]
        for step, distance in enumerate(reach[1:]):
            finger = fingers[step % 2]
            side = -1 if finger == fingers[0] else 1
            self.finger("moved", finger, (centre[0] + side * distance, centre[1]))
        for finger in fingers:
            self.finger("lifted", finger)

    def wheel(self):
        """Notches and a touchpad's small deltas, some with Ctrl. What the browser makes of the
        driver's numbers is its own (Chromium divides them by the pixel ratio, Firefox may
        count lines), so the model is given each event's deltas as the page received them."""
        for _ in range(self.rng.randint(1, 4)):
            delta = self.rng.choice([100, -100, 120, -120, 3, -3, 7, -11])
            self.page.wheel(*self.at(self.inside()), delta, self.rng.random() < 0.3)
        self.page.settle()
        for delta, mode, ctrl in self.page.evaluate("spirelleWheels.splice(0)"):
            self.model.wheel(delta, mode, ctrl)

    def gesture(self):
        """Safari's pinch of a touchpad, as its gesture events, dispatched on the canvas (no
        engine here sends them): the scale from the gesture's start, its default cancelled."""
        scales = [round(self.rng.uniform(0.5, 2.0), 3) for _ in range(self.rng.randint(1, 6))]
        events = [("gesturestart", 1.0)] + [("gesturechange", s) for s in scales] + \
            [("gestureend", scales[-1])]
        cancelled = self.page.evaluate("""((events) => events.map(([type, scale]) => {
            const event = new Event(type, {bubbles: true, cancelable: true});
            event.scale = scale;
            return !Module.canvas.dispatchEvent(event); }))(%s)""" % json.dumps(events))
        self.test.assertEqual(cancelled, [True] * len(events), "a gesture's default stands")
        for phase, scale in events:
            self.model.gesture_event(phase, scale)

    def button(self, held=None):
        """A button of the page tapped, or clicked, or held; a held zoom or rate button presses
        its key as many times as the page's timer did, seen in the view."""
        # Those the viewport shows whole: on a small screen they are below the canvas, and
        # scrolling to them would move the page under the other bursts' points.
        shown = self.page.evaluate("""[...document.querySelectorAll("button[aria-label]")]
            .map((b) => [b.getAttribute("aria-label"), b.getBoundingClientRect()])
            .filter(([, r]) => r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight &&
                               r.right <= document.documentElement.clientWidth)
            .map(([label, r]) => [label, Math.round(r.x + r.width / 2),
                                  Math.round(r.y + r.height / 2)])""")
        shown = [button for button in shown if button[0] in self.BUTTONS]
        if not shown:
            return self.keys()
        label, x, y = self.rng.choice(shown)
        key = self.BUTTONS[label]
        held = self.rng.random() < 0.3 if held is None else held
        seconds = self.rng.uniform(0.6, 1.0) if held else 0.0
        if self.can("touch") and self.rng.random() < 0.5:
            self.page.finger("landed", 0, x, y)
            time.sleep(seconds)
            self.page.finger("lifted", 0, x, y)
        else:
            self.page.hold(x, y, seconds)
        self.page.run("document.activeElement.blur()")
        self.model.key(key)
        if held and label != "Pause or resume":
            self.page.settle()
            seen = dataclasses.replace(self.test.state(), tick=self.model.view.tick)
            for _ in range(100):
                if self.model.view == seen:
                    break
                self.model.key(key)

    def screen(self, width=None, height=None):
        """A new viewport, and where the engine can, a new pixel ratio; the drawing buffer
        follows the canvas."""
        width = width or self.rng.randint(360, 1100)
        height = height or self.rng.randint(300, 460)
        ratio = 1
        if self.can("emulated screen"):
            ratio = self.rng.choice([1, 1.5, 2, 3])
            self.page.emulate(width, height, ratio)
        else:
            # WebKit's window, once it has been full screen, may keep a size of its own.
            width = self.page.resize(width, height)
        follows = ("(() => { const c = Module.canvas, r = c.getBoundingClientRect(); return "
                   "c.width == Math.round(r.width * %r) && c.height == Math.round(r.height * %r) "
                   "&& innerWidth == %d; })()" % (ratio, ratio, width))
        self.test.until(
            lambda: self.page.evaluate(follows), lambda: "the buffer does not follow: %s" % self.
            page.evaluate("(() => { const c = Module.canvas, r = c.getBoundingClientRect(); return"
                          " [c.width, c.height, r.width, r.height, innerWidth, innerHeight]; })()"))
        self.canvas()

    def hidden_tab(self):
        self.page.hide_for(self.rng.uniform(0.2, 0.6))

    def full_screen(self):
        """Full screen, a few bursts there, where a CSS pixel is a window pixel; Escape leaves
        it and is not the viewer's Escape."""
        self.page.click("#full-screen")
        self.test.until(
            lambda: self.page.evaluate("!!document.fullscreenElement && Module.canvas.width == "
                                       "Math.round(innerWidth * devicePixelRatio)"),
            "full screen does not begin")
        self.model.full_screen = True
        self.canvas()
        for _ in range(self.rng.randint(1, 3)):
            getattr(self, self.rng.choice(self.moving_bursts()))()
        self.test.press("Escape")
        self.test.until(lambda: self.page.evaluate("!document.fullscreenElement"),
                        "full screen stays")
        self.model.full_screen = False
        # Chromium leaves the page scrolled to where the canvas was.
        self.scroll_back()
        self.canvas()

    def lost_context(self):
        """The context lost; keys still reach the viewer while it is; then given back."""
        self.page.run(LOSE_CONTEXT)
        self.test.until(lambda: "took back" in self.test.status(), "the loss is not shown")
        self.keys()
        self.page.evaluate("losing.restoreContext()")
        self.test.until(lambda: not self.test.status(), "the status line stays")


# The ways the page shares a link, each a script that stands in for the browser's own.
SHARE_WAYS = {
    "share sheet": """window.spirelleLink = null;
        Object.defineProperty(navigator, "share", { configurable: true, value: (data) => {
            window.spirelleLink = data.url; return Promise.resolve(); } });""",
    "clipboard": """window.spirelleLink = null;
        Object.defineProperty(navigator, "share", { configurable: true, value: undefined });
        Object.defineProperty(navigator, "clipboard", { configurable: true, value: {
            writeText: (text) => { window.spirelleLink = text; return Promise.resolve(); } } });""",
    "shown": """
        Object.defineProperty(navigator, "share", { configurable: true, value: undefined });
        Object.defineProperty(navigator, "clipboard", { configurable: true, value: undefined });
        const field = document.getElementById("link");
        new MutationObserver(() => {
            if (!field.hidden && document.activeElement == field && field.selectionStart == 0
                && field.selectionEnd == field.value.length) window.spirelleShown = field.value;
        }).observe(field, { attributes: true });""",
}
# The picture Save picture makes, caught as the page makes it a download: its name and PNG.
CATCH_DOWNLOAD = """window.spirelleSaved = null;
    const objectURL = URL.createObjectURL, blobs = new Map();
    URL.createObjectURL = (blob) => { const url = objectURL(blob); blobs.set(url, blob); return url; };
    HTMLAnchorElement.prototype.click = function () {
        const reader = new FileReader(), name = this.download;
        reader.onload = () => { window.spirelleSaved = [name, reader.result]; };
        reader.readAsDataURL(blobs.get(this.href));
    };"""


class WebKitPage(OnPrivateX, Page):
    ENGINE = WebKit


class FirefoxPage(OnPrivateX, Page):
    ENGINE = Firefox


# Each engine opens the links another makes.
NEXT_ENGINE = {Chromium: WebKit, WebKit: Firefox, Firefox: Chromium}

if __name__ == "__main__":
    run_tests(("site", "probe"), Page)
