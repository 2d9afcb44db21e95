// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The screen's scale, and what follows it: the window's placement and the pointer's pixels.
#pragma once

#include <string_view>

// The view: a window of this many pixels at scale 1, opened at (windowCorner, windowCorner).
// At any scale the picture is framed as in it, and a drag turns the disc a degree for each of
// its pixels.
constexpr int viewWidth = 480;
constexpr int viewHeight = 240;
constexpr int windowCorner = 10;

// A screen at 100% has 96 dots per inch; at 200%, 192. The scale is the ratio of the two.
constexpr int standardDpi = 96;
// Scales below 1 are not followed: a window smaller than the view helps nobody, and Xft.dpi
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

// The view's corner and size times the scale: the height rounded to the nearest pixel and the
// width twice it, so that the picture is framed exactly as in the view.
WindowPlacement windowPlacement(ScreenScale scale);

// So many of the window's pixels for so many of the view's, along one axis.
struct PixelRatio {
    double windowPixels = 1.0;
    double viewPixels = 1.0;

    bool operator==(const PixelRatio&) const = default;
};

// How the window's pixels stand for the view's, across and down.
struct PointerScale {
    PixelRatio across;
    PixelRatio down;

    bool operator==(const PointerScale&) const = default;
};

// The one rule from the pointer to the view: a position in the window's pixels as a position
// in the view's, rounded down, so that a drag turns the disc a degree for each view pixel it
// crosses. A position beyond an int's range is held at its bounds.
int viewPixel(int windowPixel, PixelRatio ratio);

// On the desktop, scale pixels of the window for each of the view's.
PointerScale desktopPointerScale(ScreenScale scale);

// In the page, the window is the canvas's drawing buffer, in device pixels: the canvas stands
// for the whole view whatever its size, but in full screen, where a CSS pixel is a view pixel.
// A buffer or canvas without a size (hidden) scales by one.
PointerScale pagePointerScale(int bufferWidth, int bufferHeight, double cssWidth, double cssHeight,
                              bool fullScreen);

// The platform's, defined in app/screen.cpp. The scale of the screen the window will open on,
// on the display GLUT will open (null for the default): Xft.dpi in the X display's resources,
// the system's dots per inch on Windows (the program declares itself aware of them), and 1 in
// the browser, where the page follows its pixel ratio itself.
ScreenScale screenScale(const char* display);

// How the window's pixels stand for the view's now: by the screen's scale read as the window
// opened, or in the page, by the canvas and its buffer as they are.
PointerScale pointerScale(ScreenScale screen);
