// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The screen's scale, and what follows it: the window's placement and the pointer's pixels.
#pragma once

#include <string_view>

// A screen at 100% has 96 dots per inch; at 200%, 192. The scale is the ratio of the two.
constexpr int standardDpi = 96;
// Scales below 1 are not followed: a window smaller than 480 × 240 helps nobody, and Xft.dpi
// under 96 is a taste for small text. Above 8 the window would outgrow every screen.
constexpr int largestDpi = 8 * standardDpi;

// The scale as the screen's dots per inch, whole, from standardDpi to largestDpi.
struct ScreenScale {
    int dpi = standardDpi;

    bool operator==(const ScreenScale&) const = default;
};

// The scale of a screen of dpi dots per inch, kept in range.
ScreenScale scaleOfDpi(int dpi);

// The scale an X resource Xft.dpi gives, from its value: a number of dots such as 192 or 143.6,
// with blanks about it, rounded to whole dots. Anything else leaves the scale at 1.
ScreenScale scaleOfXftDpi(std::string_view value);

// Where the window opens and how large, in the screen's pixels.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowPlacement&) const = default;
};

// At (10, 10), 480 × 240, each times the scale: the height rounded to the nearest pixel and
// the width twice it, so that the picture is framed exactly as at 480 × 240.
WindowPlacement windowPlacement(ScreenScale scale);

// A pointer's position in the window's pixels as a position in the pixels of a 480 × 240
// window: over the scale, rounded down, so that a drag turns a degree for every scale pixels.
int pointerPosition(int pixels, ScreenScale scale);

// The X display that GLUT will open: the argument of the last -display among GLUT's options
// in argv, or null for the DISPLAY variable's. -geometry's argument is skipped, as GLUT skips it.
const char* displayOption(int argc, const char* const* argv);

// The scale of the screen the window will open on: Xft.dpi in the X display's resources, the
// system's dots per inch on Windows (the program declares itself aware of them), and 1 in the
// browser, where the page follows the screen itself. Defined in app/screen.cpp.
ScreenScale screenScale(int argc, const char* const* argv);
