# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The viewer in a bad or unusual environment: no display, its own two options, which need none,
and GLUT's own command line."""
import os
import unittest

from instruments.view import VIEW
from instruments.viewer import assert_no_sanitizer_report
from instruments.xserver import Xvfb
from tests.e2e.harness import help_summary, manual_summary, run, run_tests


class Environment(unittest.TestCase):

    def run_without_window(self, display, args=()):
        env = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        if display is not None:
            env["DISPLAY"] = display
        result = run(self.builds.viewer, *args, env=env, timeout=30, check=False)
        assert_no_sanitizer_report(result.stderr)
        return result

    def test_without_a_display_glut_reports_and_exits(self):
        for display in (None, ":4242"):
            with self.subTest(display=display):
                result = self.run_without_window(display)
                self.assertGreater(result.returncode, 0)  # an exit status, not a signal
                self.assertIn("failed to open display", result.stderr)
                self.assertEqual(result.stdout, "")

    def test_help_and_version_answer_without_a_display_as_the_manual_says(self):
        for display in (None, ":4242"):
            with self.subTest(display=display):
                result = self.run_without_window(display, ["-iconic", "--version", "--help"])
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, f"spirelle {self.builds.version}\n", ""))
                result = self.run_without_window(display, ["--help"])
                self.assertEqual((result.returncode, result.stderr), (0, ""))
        answered, manual = help_summary(result.stdout), manual_summary()
        self.assertTrue(
            answered.pop("description").lower().startswith(manual.pop("description")),
            result.stdout)
        self.assertEqual(answered, manual)

    def test_glut_parses_its_own_options(self):
        # GLUT's complaints about its own options prove that they reach it unchanged.
        for option, complaint in (("-geometry", "must be followed by window geometry"),
                                  ("-display", "must be followed by display name")):
            with self.subTest(option=option):
                result = self.run_without_window(":4242", [option])
                self.assertGreater(result.returncode, 0)
                self.assertIn(complaint, result.stderr)

    def test_glut_options_and_unknown_arguments_reach_glut(self):
        with Xvfb() as xvfb:
            # With DISPLAY unset, only GLUT's -display option can name the server.
            viewer = self.builds.viewer_on(xvfb,
                                           self.builds.viewer,
                                           args=["-display", xvfb.display],
                                           display_env=False)
            self.addCleanup(viewer.close)
            self.assertEqual(viewer.geometry(), ("Spirelle", (10, 10), VIEW))
            self.assertEqual(viewer.quit(), 0)

            # GLUT takes -geometry, but the viewer then sets its own position and size.
            for args in (["-geometry", "300x200+40+50"], ["--frobnicate", "-x", "7", "plain"]):
                with self.subTest(args=args):
                    viewer = self.builds.viewer_on(xvfb, self.builds.viewer, args=args)
                    self.addCleanup(viewer.close)
                    self.assertEqual(viewer.geometry(), ("Spirelle", (10, 10), VIEW))
                    self.assertEqual(viewer.quit(), 0)


if __name__ == "__main__":
    run_tests(("viewer", "counter", "version"), Environment)
