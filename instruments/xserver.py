# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""A private X server for the viewer, and what is done to it through Xlib: Xvfb, a real window
manager on it, settle requests to the viewer's window, and a window that covers the screen. For
the end-to-end tests and the frame-rate benchmark alike."""
import contextlib
import ctypes
import functools
import os
import shlex
import subprocess
import tempfile

from instruments.wait import until

# The first word of a settle request, as the counter knows it.
SETTLE_MAGIC = 0x5350524C


class _ClientMessage(ctypes.Structure):
    """Xlib's XClientMessageEvent, with the 32-bit format's five words of data."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]  # XEvent's size


class _WindowAttributes(ctypes.Structure):
    """Xlib's XSetWindowAttributes."""
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


@functools.cache
def _xlib():
    """Xlib through ctypes, with the signatures of the calls that a settle request and a
    covering window make."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XSendEvent.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
        ctypes.POINTER(_Event)
    ]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XDefaultScreen.argtypes = [ctypes.c_void_p]
    xlib.XRootWindow.restype = ctypes.c_ulong
    xlib.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
    for size in (xlib.XDisplayWidth, xlib.XDisplayHeight):
        size.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCreateWindow.restype = ctypes.c_ulong
    xlib.XCreateWindow.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
        ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p, ctypes.c_ulong,
        ctypes.POINTER(_WindowAttributes)
    ]
    for call in (xlib.XMapRaised, xlib.XDestroyWindow):
        call.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    return xlib


@contextlib.contextmanager
def open_display(display):
    """An Xlib connection to the display, closed after use."""
    xlib = _xlib()
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open X display {display}")
    try:
        yield xlib, connection
    finally:
        xlib.XCloseDisplay(connection)


def send_settle_request(display, window, number):
    """Sends the viewer's window a settle request. It is queued behind every input event that X
    has generated so far: each xdotool run has ended, and so been answered, before this."""
    with open_display(display) as (xlib, connection):
        event = _Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(window)
        event.xclient.message_type = 19  # the predefined atom INTEGER
        event.xclient.format = 32
        event.xclient.data[0], event.xclient.data[1] = SETTLE_MAGIC, number
        # With no event mask, X delivers the event to the client that made the window.
        if not xlib.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        xlib.XSync(connection, 0)


@contextlib.contextmanager
def covering_window(display):
    """A window over the whole screen, above every other, for as long as the context lasts. It
    bypasses the window manager (override-redirect), which then neither frames nor moves it."""
    with open_display(display) as (xlib, connection):
        screen = xlib.XDefaultScreen(connection)
        attributes = _WindowAttributes(override_redirect=1)
        override_redirect = 1 << 9  # CWOverrideRedirect
        window = xlib.XCreateWindow(connection, xlib.XRootWindow(connection, screen), 0, 0,
                                    xlib.XDisplayWidth(connection, screen),
                                    xlib.XDisplayHeight(connection, screen), 0, 0, 1, None,
                                    override_redirect, ctypes.byref(attributes))
        xlib.XMapRaised(connection, window)
        xlib.XSync(connection, 0)
        try:
            yield
        finally:
            xlib.XDestroyWindow(connection, window)
            xlib.XSync(connection, 0)


class _Server(contextlib.AbstractContextManager):
    """A process that serves the private display while the context lasts."""

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)

    def __exit__(self, *exc):
        self.close()


class Xvfb(_Server):
    """A private X server; Xvfb picks a free display number itself."""

    def __init__(self, size="1280x1024"):
        read, write = os.pipe()
        self.process = subprocess.Popen([
            "Xvfb", "-displayfd",
            str(write), "-screen", "0", size + "x24", "-nolisten", "tcp", "-noreset"
        ],
                                        pass_fds=[write],
                                        stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def env(self):
        return dict(os.environ, DISPLAY=self.display)


class WindowManager(_Server):
    """A real window manager on a private X server, as on a desktop: Debian's openbox, which
    frames, iconifies and restores windows and does not composite, so that a window that
    another covers is told it cannot be seen."""

    def __init__(self, xvfb, timeout=30):
        # Openbox names its check window on the root as soon as it takes the screen, before it
        # reads its settings; a window mapped in between may wait, unmanaged and unseen, for
        # the next X event. It runs its startup command once it has started: only then is a
        # new window framed and shown at once.
        with tempfile.TemporaryDirectory(prefix="spirelle-openbox-") as folder:
            started = os.path.join(folder, "started")
            self.process = subprocess.Popen(
                ["openbox", "--sm-disable", "--startup", "touch " + shlex.quote(started)],
                env=xvfb.env(),
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
            until(lambda: self.process.poll() is None and os.path.exists(started),
                  timeout,
                  "openbox to start",
                  interval=0.05)
