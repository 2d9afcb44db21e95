# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""A model of the page's input, written from the rules that docs/web.md states ("The page's
input, rule by rule"), not from the code: what the mouse, fingers, the wheel and Safari's
gestures do to the view, through the window's pixels (the canvas's drawing buffer) and the
view's. The page's storm holds the page to it burst by burst."""
import dataclasses
import math

from instruments.view import VIEW, View

MOUSE_BUTTONS = range(5)  # the DOM's; others are the browser's
MOST_FINGERS = 10  # fingers followed at once
MOST_STEPS = 1000  # zoom steps from one event, at most
ZOOM = 0.99  # the factor of a step, in double precision
WHEEL_STEP = {False: 20.0, True: 1.0}  # pixels of travel to a step, without and with Ctrl
WHEEL_UNIT = {1: 40.0, 2: 800.0}  # pixels to a line and to a page; any other mode is pixels
INT_RANGE = (-2**31, 2**31 - 1)


def held(number):
    """A number rounded down as an int holds it: NaN is 0, beyond the range its bound."""
    if math.isnan(number):
        return 0
    return int(
        min(max(math.floor(number) if math.isfinite(number) else number, INT_RANGE[0]),
            INT_RANGE[1]))


class Distance:
    """The reference of a pinch, or of a gesture's scale, and the steps a new value takes from
    it: in whenever the value reaches the reference over 0.99, which becomes the reference; out
    whenever it falls to the reference times 0.99, likewise; at most MOST_STEPS at once."""

    def __init__(self):
        self.reference = None

    def steps(self, value):
        if not (value > 0 and math.isfinite(value)):
            return 0
        if self.reference is None or not (self.reference > 0 and math.isfinite(self.reference)):
            self.reference = value
            return 0
        taken = 0
        while taken < MOST_STEPS and value >= self.reference / ZOOM:
            self.reference /= ZOOM
            taken += 1
        while taken > -MOST_STEPS and value <= self.reference * ZOOM:
            self.reference *= ZOOM
            taken -= 1
        return taken


class PageInputModel:
    """The view, and what the page keeps between events. Offsets are from the canvas's corner,
    in CSS pixels; canvas is the canvas's CSS size and buffer its drawing buffer's, the window,
    in device pixels."""

    def __init__(self, view=None):
        self.view = view or View()
        self.canvas = VIEW
        self.buffer = VIEW
        self.full_screen = False
        self.down = set()  # the buttons GLUT has down
        self.pointer = (0, 0)  # in the window's pixels, as GLUT last gave it
        self.last = (0, 0)  # the viewer's last drag position, in the view's pixels
        self.fingers = {}  # followed, by id: their offsets, in the order they landed
        self.dragger = None
        self.pinch = None  # the ids of the pair, and their Distance
        self.travel = 0.0
        self.gesture = None  # a gesture's Distance, while one is on

    # The window's pixels and the view's.
    def window(self, x, y):
        """An offset as the window's pixels: times the buffer over the box, rounded down."""

        def axis(offset, buffer, css):
            return held(offset * buffer / css if css > 0 and buffer > 0 else offset)

        return (axis(x, self.buffer[0], self.canvas[0]), axis(y, self.buffer[1], self.canvas[1]))

    def in_view(self, position):
        """The window's pixels as the view's: the canvas stands for the whole view; in full
        screen a CSS pixel is a view pixel."""
        pixels = self.canvas if self.full_screen else VIEW
        return tuple(
            held(p * view / buffer) if buffer > 0 and view > 0 and math.isfinite(view) else p
            for p, view, buffer in zip(position, pixels, self.buffer))

    # What GLUT tells the viewer.
    def key(self, name):
        self.view = self.view.key(name)

    def zoom(self, steps):
        """Steps in (positive) or out, as presses of Down or Up."""
        for _ in range(abs(steps)):
            self.key("Down" if steps > 0 else "Up")

    def glut_press(self, button, position):
        if button in self.down:
            self.glut_release(button, self.pointer)
        self.down.add(button)
        self.pointer = position
        if button == 0:
            self.last = self.in_view(position)
            self.view = dataclasses.replace(self.view, dragging=True)

    def glut_release(self, button, position):
        self.down.discard(button)
        self.pointer = position
        if button == 0:
            self.view = dataclasses.replace(self.view, dragging=False)

    def glut_move(self, position):
        """Motion, told only while a button is down and where the position changed; the viewer
        turns by the view pixels it crossed while its drag is on."""
        if self.down and position != self.pointer:
            self.pointer = position
            if self.view.dragging:
                moved = self.in_view(position)
                self.view = self.view.turned(moved[0] - self.last[0], moved[1] - self.last[1])
                self.last = moved

    # The mouse: pressed on the canvas, moved and released anywhere.
    def mouse_down(self, x, y, button=0):
        if button in MOUSE_BUTTONS:
            self.glut_press(button, self.window(x, y))

    def mouse_move(self, x, y):
        self.glut_move(self.window(x, y))

    def mouse_up(self, x, y, button=0):
        if button in self.down:
            self.glut_release(button, self.window(x, y))

    # Fingers.
    def finger(self, change, finger, x, y):
        """A finger that "landed", "moved", "lifted" or was "cancelled"."""
        was_alone = self.dragger is not None and list(self.fingers) == [self.dragger]
        if change == "landed":
            if finger in self.fingers or len(self.fingers) == MOST_FINGERS:
                return
            if not self.fingers:
                self.dragger = finger
            self.fingers[finger] = (x, y)
        elif finger not in self.fingers:
            return
        elif change == "moved":
            self.fingers[finger] = (x, y)
        else:
            del self.fingers[finger]
        alone = self.dragger is not None and list(self.fingers) == [self.dragger]
        if finger == self.dragger and change in ("lifted", "cancelled"):
            self.dragger = None
            if was_alone:
                self.glut_release_if_down(self.window(x, y))
        elif alone and not was_alone:
            self.glut_press(0, self.window(*self.fingers[self.dragger]))
        elif was_alone and not alone:
            self.glut_release_if_down(self.window(*self.fingers[self.dragger]))
        elif alone and change == "moved":
            self.glut_move(self.window(x, y))
        self.pinched(change, finger)

    def glut_release_if_down(self, position):
        if 0 in self.down:
            self.glut_release(0, position)

    def pinched(self, change, finger):
        pair = tuple(list(self.fingers)[:2])
        if len(pair) < 2:
            self.pinch = None
        elif self.pinch is None or self.pinch[0] != pair:
            self.pinch = (pair, Distance())
            self.pinch[1].steps(self.apart(pair))
        elif change == "moved" and finger in pair:
            self.zoom(self.pinch[1].steps(self.apart(pair)))

    def apart(self, pair):
        (x0, y0), (x1, y1) = (self.fingers[f] for f in pair)
        return math.sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0))

    # The wheel and Safari's gestures.
    def wheel(self, delta, mode=0, ctrl=False):
        """The wheel's deltaY over the canvas; positive is towards the user, zooming out."""
        pixels = delta * WHEEL_UNIT.get(mode, 1.0)
        if not math.isfinite(pixels):
            return
        self.travel += pixels
        steps = math.trunc(self.travel / WHEEL_STEP[bool(ctrl)])
        if abs(steps) > MOST_STEPS:
            self.travel = 0.0
            steps = int(math.copysign(MOST_STEPS, steps))
        else:
            self.travel -= steps * WHEEL_STEP[bool(ctrl)]
        self.zoom(-steps)

    def gesture_event(self, phase, scale):
        """Safari's "gesturestart", "gesturechange" or "gestureend", with its scale."""
        if phase == "gesturestart":
            self.gesture = Distance()
        if phase == "gestureend":
            self.gesture = None
        elif self.gesture is not None and not self.fingers:
            self.zoom(self.gesture.steps(scale))
