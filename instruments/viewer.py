# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The real viewer on a private X server, driven by real X input events and watched through the
preloaded frame counter or spy (instruments/frame_count.h): for the end-to-end tests and the
frame-rate benchmark alike."""
import array
import contextlib
import dataclasses
import os
import re
import subprocess
import tempfile
import time

from instruments.picture import Image
from instruments.wait import until
from instruments.xserver import send_settle_request

WINDOW_TITLE = "Spirelle"


@dataclasses.dataclass(frozen=True)
class Emulation:
    """How a build for another CPU runs: under an emulator's command line (QEMU). A frame takes
    about half a second there, so every bound on its waits, and the quiet time that shows it
    paused, is slowdown times as long."""
    command: tuple
    slowdown: int = 10


def assert_no_sanitizer_report(stderr):
    """A sanitized build must never report; the plain build never prints these words."""
    match = re.search(r"ERROR: \w+Sanitizer|runtime error:", stderr or "")
    if match:
        raise AssertionError("sanitizer report:\n" + stderr[max(0, match.start() - 200):])


class Viewer(contextlib.AbstractContextManager):
    """One run of a viewer binary; input goes through XTEST, as from a real keyboard and mouse.
    preload is the frame counter or the spy (instruments/frame_count.h), if any; emulation, an
    Emulation for a build of another CPU's."""

    def __init__(self,
                 xvfb,
                 binary,
                 args=(),
                 preload=None,
                 env=None,
                 timeout=30,
                 display_env=True,
                 emulation=None):
        self.xvfb = xvfb
        emulator = list(emulation.command) if emulation else []
        self.slowdown = emulation.slowdown if emulation else 1
        self.workdir = tempfile.TemporaryDirectory(prefix="spirelle-e2e-")
        self.report_path = os.path.join(self.workdir.name, "report")
        self.vertices_path = os.path.join(self.workdir.name, "vertices")
        self.frames_path = os.path.join(self.workdir.name, "frames")
        full_env = xvfb.env()
        if not display_env:
            del full_env["DISPLAY"]
        # The sanitized tests preload the GL driver too (see tests/sanitizer/lsan.supp).
        preloads = [p for p in (os.environ.get("SPIRELLE_PRELOAD"), preload) if p]
        if preloads:
            full_env["LD_PRELOAD"] = " ".join(preloads)
        if preload:
            full_env.update(GLSPY_REPORT=self.report_path,
                            GLSPY_VERTICES=self.vertices_path,
                            GLSPY_FRAMES=self.frames_path)
        full_env.update(env or {})
        self.stdout = self.stderr = None
        self.process = None
        self.settle_requests = 0
        try:
            self.process = subprocess.Popen([*emulator, binary, *args],
                                            env=full_env,
                                            stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE,
                                            text=True)
            self.window = self._find_window(timeout * self.slowdown)
        except BaseException:
            self.close()  # no process or folder outlives a start that failed
            raise

    def _find_window(self, timeout):

        def window():
            if self.process.poll() is not None:
                out, err = self.process.communicate()
                raise RuntimeError(f"viewer exited with {self.process.returncode}: {err}")
            # Only a mapped window can take the keyboard focus and be photographed.
            found = self.xdotool("search",
                                 "--onlyvisible",
                                 "--name",
                                 f"^{WINDOW_TITLE}$",
                                 check=False)
            return found.split()[0] if found.strip() else None

        def unseen():
            """What X holds of the viewer's windows, mapped or not, when none is seen."""
            found = self.xdotool("search", "--name", f"^{WINDOW_TITLE}$", check=False).split()
            states = [
                re.findall(r"Map State: (\w+)", self.x_client("xwininfo", "-id", id, check=False))
                for id in found
            ]
            return f"the viewer's window to appear (windows so named, by map state: {states})"

        return until(window, timeout, unseen, interval=0.05)

    def x_client(self, *command, check=True, text=True):
        """What an X client run on the viewer's display prints."""
        return subprocess.run(command,
                              env=self.xvfb.env(),
                              capture_output=True,
                              text=text,
                              check=check).stdout

    def xdotool(self, *args, check=True):
        return self.x_client("xdotool", *args, check=check)

    def geometry(self):
        """Title, absolute position and size of the window, as xwininfo reports them."""
        info = self.x_client("xwininfo", "-id", self.window)

        def field(name):
            return int(re.search(name + r":\s+(-?\d+)", info).group(1))

        title = re.search(r'xwininfo: Window id: \S+ "(.*)"', info).group(1)
        return title, (field("Absolute upper-left X"),
                       field("Absolute upper-left Y")), (field("Width"), field("Height"))

    def screenshot(self):
        """The window's pixels as an Image."""
        return Image.from_ppm(
            self.x_client("import", "-window", self.window, "-depth", "8", "ppm:-", text=False))

    def point_at(self, x, y):
        """Moves the pointer to window coordinates; keyboard focus follows the pointer."""
        self.xdotool("mousemove", "--window", self.window, str(x), str(y))

    def keys(self, *names, delay_ms=5):
        self.point_at(5, 5)
        self.xdotool("key", "--delay", str(delay_ms), *names)

    def drag(self, button, path):
        """Presses a mouse button at the first point, moves through the rest, releases it."""
        self.point_at(*path[0])
        self.xdotool("mousedown", str(button))
        for x, y in path[1:]:
            self.point_at(x, y)
        self.xdotool("mouseup", str(button))

    def resize(self, width, height):
        self.xdotool("windowsize", self.window, str(width), str(height))

    def _published(self):
        """The counter's frames drawn, last settle request settled, idle handler's calls and
        whether an idle handler is installed (1 or 0)."""
        try:
            with open(self.frames_path) as f:
                return tuple(int(field) for field in (f.read() or "0 0 0 1").split())
        except FileNotFoundError:
            return 0, 0, 0, 1

    def frames(self):
        """Frames drawn so far, as the preloaded counter publishes them."""
        return self._published()[0]

    def idle_calls(self):
        """The idle handler's calls so far: each advanced the tick by one."""
        return self._published()[2]

    def await_idle(self, installed, timeout=10.0):
        """Waits until the viewer has an idle handler installed, or none."""
        until(lambda: self._published()[3] == int(installed), timeout * self.slowdown,
              "the idle handler " + ("installed" if installed else "removed"))

    def cpu_seconds(self):
        """The process's user and system time so far, in seconds."""
        with open(f"/proc/{self.process.pid}/stat") as file:
            fields = file.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def cpu_share(self, seconds):
        """The process's share of one core over the next seconds."""
        cpu, start = self.cpu_seconds(), time.monotonic()
        time.sleep(seconds)
        return (self.cpu_seconds() - cpu) / (time.monotonic() - start)

    def minimize(self):
        """Iconifies the window through the window manager, as its title bar's button does."""
        self.xdotool("windowminimize", self.window)

    def restore(self, timeout=10.0):
        """Shows the window again, as a task bar does: activated through the window manager;
        returns once the window is mapped again."""
        self.xdotool("windowactivate", self.window)
        until(lambda: "IsViewable" in self.x_client("xwininfo", "-id", self.window, check=False),
              timeout * self.slowdown,
              "the window shown again",
              interval=0.05)

    def await_frames(self, count, timeout=10.0):
        """Waits until the viewer has drawn at least count frames in all."""
        until(lambda: self.frames() >= count, timeout * self.slowdown,
              lambda: f"{count} frames drawn ({self.frames()} were)")

    def settle(self, timeout=30.0):
        """Returns once every input sent so far has been handled and a frame has been drawn
        after the last of them, however GLUT merged their redisplays."""
        self.settle_requests += 1
        send_settle_request(self.xvfb.display, self.window, self.settle_requests)
        until(lambda: self._published()[1] >= self.settle_requests,
              timeout * self.slowdown,
              lambda: f"settle request {self.settle_requests} answered by a frame "
              f"({self.frames()} frames drawn)",
              interval=0.01)

    def settled_screenshot(self):
        """A screenshot of a frame drawn after every input sent so far has been handled."""
        self.settle()
        return self.screenshot()

    def quit(self, timeout=30):
        """Presses Escape and returns the exit status."""
        self.keys("Escape")
        return self.wait(timeout)

    def wait(self, timeout=30):
        self.stdout, self.stderr = self.process.communicate(timeout=timeout * self.slowdown)
        assert_no_sanitizer_report(self.stderr)
        return self.process.returncode

    def kill(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.communicate()

    def report(self):
        """The preloaded spy's report as a dict of strings."""
        with open(self.report_path) as f:
            return dict(line.split(None, 1) for line in f.read().splitlines())

    def vertices(self):
        with open(self.vertices_path, "rb") as f:
            return array.array("f", f.read())

    def close(self):
        self.kill()
        self.workdir.cleanup()

    def __exit__(self, *exc):
        self.close()
