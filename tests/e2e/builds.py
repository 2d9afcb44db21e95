# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The builds that a suite tests, parsed once from its command line into one value that the
suite's classes are given."""
import argparse
import os
import shlex

from instruments.viewer import Emulation, Viewer

# Each option, and what it names; a suite requires those it uses.
OPTIONS = {
    "viewer": "the viewer as shipped",
    "probe": "the test build, which reports its state at exit",
    "precomputed": "the frame of fixed vertices",
    "spy": "the GL spy, preloaded to record frames and matrices",
    "counter": "the frame counter, preloaded into every viewer without a spy",
    "build-dir": "the build folder",
    "version": "the project's version",
    "objects": "the window library's object files, separated by semicolons",
    "emulator": "the command line that runs another CPU's programs (QEMU)",
    "desktop-probe": "this machine's desktop test build, whose frames are the reference",
    "desktop-spy": "this machine's GL spy, preloaded into its test build",
    "package": "a Debian package to test instead of packing the build",
    "site": "the installed page's folder",
    "puppeteer": "puppeteer-core's folder, for Firefox",
}


class Builds(argparse.Namespace):
    """The builds a suite tests: an attribute for each option (build_dir for --build-dir), None
    where the option is not given."""

    @property
    def emulation(self):
        return Emulation(tuple(shlex.split(self.emulator))) if self.emulator else None

    def viewer_on(self, xvfb, binary, preload=None, **kwargs):
        """A run of binary (a path) on xvfb, under this build's emulator, with the frame
        counter preloaded unless preload names a spy."""
        return Viewer(xvfb,
                      binary,
                      preload=preload or self.counter,
                      emulation=self.emulation,
                      **kwargs)


def parse(argv, needs, prog):
    """The builds named in argv, and the arguments left for unittest. Every option in needs is
    required: a suite run without one prints its usage and exits with status 2."""
    parser = argparse.ArgumentParser(prog=prog, usage="%(prog)s OPTIONS [unittest arguments]")
    for name, meaning in OPTIONS.items():
        parser.add_argument("--" + name,
                            required=name in needs,
                            help=meaning,
                            type=os.path.abspath if name in ("site", "puppeteer") else str)
    return parser.parse_known_args(argv, namespace=Builds())
