// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// What the page's keys, pointer, fingers and wheel are to GLUT, free of the browser: the rules
// web/glut.cpp applies to each event.
#pragma once

#include <array>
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

// Fingers on the canvas. The first to land on an empty canvas drags, as the left button, and
// keeps the drag until it lifts; no other finger turns the disc. While two or more are down,
// the first two pinch: the drag rests (the button is up), and the change of their distance
// zooms in the arrow keys' steps. When the dragging finger is alone again, its drag goes on
// from where it is, so nothing jumps.
struct Touches {
    struct Finger {
        long id = 0;
        double x = 0.0;  // from the canvas's corner, in CSS pixels
        double y = 0.0;
    };
    static constexpr int most = 10;   // fingers followed at once; further ones are not seen
    std::array<Finger, most> down{};  // in the order they landed
    int count = 0;
    bool hasDragger = false;  // the finger that landed on an empty canvas, until it lifts
    long dragger = 0;
    bool dragging = false;  // the left button is down for it
    bool pinching = false;
    long pinched[2] = {0, 0};  // the two fingers of the pinch
    double reference = 0.0;    // their distance at the pinch's present step, in CSS pixels
};

// What one finger's change makes of GLUT's input: at most one of the left button's press,
// motion or release, at a position in CSS pixels from the canvas's corner, then zoom steps.
struct TouchAction {
    enum class Button { none, press, move, release };
    Button button = Button::none;
    double x = 0.0;
    double y = 0.0;
    int zoomSteps = 0;  // positive zooms in (Down's step), negative out (Up's)

    bool operator==(const TouchAction&) const = default;
};

enum class FingerChange { landed, moved, lifted };

TouchAction touchChanged(Touches& touches, FingerChange change, long id, double x, double y);

// The zoom steps for two fingers now at a distance, from a reference distance that each step
// moves by the zoom's factor: a step in each time the distance reaches the reference over 0.99,
// a step out each time it falls to the reference times 0.99. So the galaxy grows as the
// fingers spread, by about one step per 1% of their distance, and a hand held still does not
// flicker between two steps. Distances in any one unit; a distance of zero takes no step.
int pinchSteps(double& reference, double distance);

// The zoom steps for a turn of the wheel over the canvas: its travel in pixels (a line is 40, a
// page 800), added up over events, gives a step for each 20 pixels, or each pixel with Ctrl,
// which is how browsers send a touchpad's pinch (about 1% of scale per pixel). A notch of the
// wheel (100 or 120 pixels, or 3 lines) is 5 or 6 steps; turned away from the user, it zooms
// in. travel keeps what is left over, its sign the direction, for the next event.
int wheelSteps(double& travel, double delta, unsigned long deltaMode, bool ctrl);
