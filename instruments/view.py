# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""The viewer's view as its test builds report and take it (tests/e2e/view_text.h): one frozen
View with its text form; the view's size; and what each key and drag does to a view, in the
viewer's own single-precision steps."""
import dataclasses
import re
import struct

# The view, in pixels: the viewer's window at scale 1, and its canvas's size in CSS pixels on
# the page.
VIEW = (480, 240)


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
