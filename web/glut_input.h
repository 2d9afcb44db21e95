// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// What the page's keys and pointer are to GLUT, free of the browser: the rules web/glut.cpp
// applies to each event.
#pragma once

#include <string_view>

// A key as the browser reports it.
struct KeyPress {
    unsigned keyCode = 0;     // the DOM's keyCode; the page's buttons give only this
    std::string_view key;     // the DOM's key: the character typed, or the key's name
    bool modified = false;    // Ctrl, Alt or Meta held
    bool onButton = false;    // a button of the page has the focus
    bool fullScreen = false;  // the canvas fills the screen
};

// What GLUT makes of it.
struct KeyAction {
    enum class Kind {
        browser,          // not GLUT's: the browser acts on it as on any page
        character,        // the keyboard callback, with code as the character
        special,          // the special-key callback, with GLUT's code
        leaveFullScreen,  // Escape in full screen, as browsers make it
    };
    Kind kind = Kind::browser;
    int code = 0;

    bool operator==(const KeyAction&) const = default;
};

KeyAction keyAction(const KeyPress& press);

// A pointer's offset from the canvas's corner, in CSS pixels, as a position in the window's
// pixels: the canvas stands for the window whatever its size, but in full screen, where a CSS
// pixel is a window pixel. Positions outside the canvas continue the same scale.
int windowPosition(double offset, int windowSize, double canvasSize, bool fullScreen);

// The drawing buffer's side, in device pixels, for a canvas side in CSS pixels.
int devicePixels(double cssPixels, double pixelRatio);
