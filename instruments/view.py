# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The viewer's view as its test builds report and take it (tests/e2e/view_text.h): one frozen
View with its text form; the window's size; what each key and drag does to a view, in the
viewer's own single-precision steps; and PageInput, what the page makes of a pointer, fingers
and the wheel."""
import dataclasses
import math
import re
import struct

# The viewer's window, in pixels: its canvas's size in CSS pixels on the page.
WINDOW = (480, 240)


def f32(value):
    """A number rounded to single precision, as the view's float fields hold it."""
    return struct.unpack("f", struct.pack("f", value))[0]


SPIN_STEP = f32(0.001)  # radians per tick at radius 1, per press of Left or Right
ZOOM_FACTOR = f32(0.99)  # per press of Up (times) or Down (divided by)
# The keys that change the view, by X's names and the DOM's.
KEYS = {
    "space": "space", " ": "space", "Left": "left", "ArrowLeft": "left", "Right": "right",
    "ArrowRight": "right", "Up": "up", "ArrowUp": "up", "Down": "down", "ArrowDown": "down"
}
TEXT = re.compile(r"tick=(-?\d+) spinRate=(\S+) zoom=(\S+) angleX=(\S+) angleY=(\S+) "
                  r"animating=([01]) dragging=([01])")


@dataclasses.dataclass(frozen=True)
class View:
    tick: int = 0
    spin_rate: float = f32(0.1)
    zoom: float = 1.0
    angle_x: float = 0.0
    angle_y: float = 0.0
    animating: bool = True
    dragging: bool = False

    def text(self):
        """The view's text, as the test builds read it."""
        return "tick=%d spinRate=%s zoom=%s angleX=%s angleY=%s animating=%d dragging=%d" % (
            self.tick, *(float.hex(v)
                         for v in (self.spin_rate, self.zoom, self.angle_x, self.angle_y)),
            self.animating, self.dragging)

    @classmethod
    def parse(cls, text):
        """The view in a test build's report (the last one where there are several)."""
        *_, match = TEXT.finditer(text)
        tick, rate, zoom, angle_x, angle_y, animating, dragging = match.groups()
        return cls(int(tick), *(float.fromhex(v) for v in (rate, zoom, angle_x, angle_y)),
                   animating == "1", dragging == "1")

    def key(self, name):
        """The view after a key, by X's name or the DOM's; any other key changes nothing."""
        effect = KEYS.get(name)
        if effect == "space":
            return dataclasses.replace(self, animating=not self.animating)
        if effect in ("left", "right"):
            step = SPIN_STEP if effect == "right" else -SPIN_STEP
            return dataclasses.replace(self, spin_rate=f32(self.spin_rate + step))
        if effect == "up":
            return dataclasses.replace(self, zoom=f32(self.zoom * ZOOM_FACTOR))
        if effect == "down":
            return dataclasses.replace(self, zoom=f32(self.zoom / ZOOM_FACTOR))
        return self

    def turned(self, dx, dy):
        """The view after a drag of dx, dy window pixels: a degree about Y for each pixel
        across, about X for each pixel down."""
        return dataclasses.replace(self,
                                   angle_y=f32(self.angle_y + dx),
                                   angle_x=f32(self.angle_x + dy))


# The page's gestures, in the arrow keys' zoom steps: a pinch takes a step each time the
# fingers' distance passes its reference by this factor (in double precision, as the page
# computes it), and the wheel a step for each so many pixels of travel.
PINCH_FACTOR = 0.99
WHEEL_PIXELS_PER_STEP = 20.0
WHEEL_PIXELS_PER_STEP_WITH_CTRL = 1.0
WHEEL_PIXELS = {0: 1.0, 1: 40.0, 2: 800.0}  # by the DOM's deltaMode: pixels, lines, pages


class PageInput:
    """The page's input as the model has it: the view, and what the page's GLUT keeps between
    events (where the pointer is in window pixels, the fingers down, the pinch's reference
    distance, the wheel's travel). Positions are offsets from the canvas's corner in CSS pixels;
    canvas is the canvas's CSS size, and in full screen a CSS pixel is a window pixel."""

    def __init__(self, view=None):
        self.view = view or View()
        self.canvas = WINDOW
        self.full_screen = False
        self.pointer = (0, 0)
        self.fingers = []  # [id, x, y] in the order they landed
        self.dragger = None
        self.finger_drags = False
        self.pair = None
        self.reference = 0.0
        self.travel = 0.0

    def key(self, name):
        self.view = self.view.key(name)

    def _window(self, x, y):

        def axis(offset, size, css):
            scale = 1.0 if self.full_screen or not css > 0 else size / css
            return math.floor(offset * scale)

        return axis(x, WINDOW[0], self.canvas[0]), axis(y, WINDOW[1], self.canvas[1])

    def press(self, x, y):
        """The left button down: the view drags from here."""
        self.pointer = self._window(x, y)
        self.view = dataclasses.replace(self.view, dragging=True)

    def move(self, x, y):
        """The pointer moved with the left button down."""
        moved = self._window(x, y)
        if self.view.dragging:
            self.view = self.view.turned(moved[0] - self.pointer[0], moved[1] - self.pointer[1])
        self.pointer = moved

    def release(self, x, y):
        self.pointer = self._window(x, y)
        self.view = dataclasses.replace(self.view, dragging=False)

    def zoom(self, steps):
        """Steps in (positive) or out, as presses of Down or Up."""
        for _ in range(abs(steps)):
            self.key("Down" if steps > 0 else "Up")

    def wheel(self, delta, mode=0, ctrl=False):
        """The wheel's deltaY over the canvas; positive is towards the user, zooming out."""
        per_step = WHEEL_PIXELS_PER_STEP_WITH_CTRL if ctrl else WHEEL_PIXELS_PER_STEP
        self.travel += delta * WHEEL_PIXELS[mode]
        steps = math.trunc(self.travel / per_step)
        self.travel -= steps * per_step
        self.zoom(-steps)

    def finger(self, change, finger, x, y):
        """A finger that "landed", "moved" or "lifted": the first on an empty canvas drags while
        it is alone there; the first two down pinch."""
        ids = [f[0] for f in self.fingers]
        if change == "landed":
            if not self.fingers:
                self.dragger = finger
            self.fingers.append([finger, x, y])
        elif change == "moved":
            self.fingers[ids.index(finger)][1:] = [x, y]
        else:
            del self.fingers[ids.index(finger)]
            if finger == self.dragger:
                self.dragger = None
                if self.finger_drags:
                    self.finger_drags = False
                    self.release(x, y)
                    return
        alone = self.dragger is not None and [f[0] for f in self.fingers] == [self.dragger]
        if alone != self.finger_drags:
            self.finger_drags = alone
            _, dragger_x, dragger_y = next(f for f in self.fingers if f[0] == self.dragger)
            (self.press if alone else self.release)(dragger_x, dragger_y)
        elif alone and change == "moved":
            self.move(x, y)
        self._pinch(change, finger)

    def _pinch(self, change, finger):
        if len(self.fingers) < 2:
            self.pair = None
            return
        (one, x0, y0), (other, x1, y1) = self.fingers[:2]
        distance = math.sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0))
        if self.pair != (one, other):
            self.pair, self.reference = (one, other), distance
        elif change == "moved" and finger in self.pair and distance > 0:
            if not self.reference > 0:
                self.reference = distance
                return
            steps = 0
            while distance >= self.reference / PINCH_FACTOR:
                self.reference /= PINCH_FACTOR
                steps += 1
            while distance <= self.reference * PINCH_FACTOR:
                self.reference *= PINCH_FACTOR
                steps -= 1
            self.zoom(steps)
