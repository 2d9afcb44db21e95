# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""Pictures of the viewer's window, as X gives them: an 8-bit RGB image from a PPM."""
import dataclasses
import re


@dataclasses.dataclass(repr=False)  # a failure message would print every pixel
class Image:
    width: int
    height: int
    pixels: bytes

    @classmethod
    def from_ppm(cls, data):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        width, height = int(match.group(1)), int(match.group(2))
        if match.group(3) != b"255":
            raise ValueError("expected an 8-bit PPM")
        return cls(width, height, data[match.end():match.end() + width * height * 3])

    def colours(self):
        """The set of distinct (r, g, b) colours in the picture."""
        p = self.pixels
        return {bytes(p[i:i + 3]) for i in range(0, len(p), 3)}

    def lit(self):
        """Coordinates of every pixel that is not black."""
        p, w = self.pixels, self.width
        return [(i // 3 % w, i // 3 // w) for i in range(0, len(p), 3)
                if p[i] or p[i + 1] or p[i + 2]]
