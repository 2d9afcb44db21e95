// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The rules of the page's keys, pointer, fingers and wheel for GLUT.
#include "glut_input.h"

#include <GL/glut.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The DOM's key codes that GLUT has special keys for.
int specialKey(unsigned keyCode)
{
    switch (keyCode) {
    case 33:
        return GLUT_KEY_PAGE_UP;
    case 34:
        return GLUT_KEY_PAGE_DOWN;
    case 35:
        return GLUT_KEY_END;
    case 36:
        return GLUT_KEY_HOME;
    case 37:
        return GLUT_KEY_LEFT;
    case 38:
        return GLUT_KEY_UP;
    case 39:
        return GLUT_KEY_RIGHT;
    case 40:
        return GLUT_KEY_DOWN;
    case 45:
        return GLUT_KEY_INSERT;
    default:
        return 0;
    }
}

// Keys that type a control character, by the DOM's key code.
int controlCharacter(unsigned keyCode)
{
    switch (keyCode) {
    case 8:   // Backspace
    case 13:  // Enter
    case 27:  // Escape
    case 32:  // Space
        return static_cast<int>(keyCode);
    case 46:  // Delete
        return 127;
    default:
        return 0;
    }
}

constexpr unsigned tab = 9, enter = 13, escape = 27, space = 32;
}  // namespace

KeyAction keyAction(const KeyPress& press)
{
    using Kind = KeyAction::Kind;
    // Tab moves the focus, and Enter and Space press a focused button of the page.
    if (press.keyCode == tab ||
        (press.onButton && (press.keyCode == enter || press.keyCode == space))) {
        return {};
    }
    if (press.keyCode == escape && press.fullScreen) {
        return {Kind::leaveFullScreen, 0};
    }
    if (const int key = specialKey(press.keyCode); key != 0) {
        return {Kind::special, key};
    }
    // With Ctrl, Alt or Meta a character is a shortcut of the browser's (Ctrl+R, say).
    if (press.modified) {
        return {};
    }
    if (const int character = controlCharacter(press.keyCode); character != 0) {
        return {Kind::character, character};
    }
    // A printable character, as typed: 'a' or 'A', '7' or '&'.
    if (press.key.size() == 1 && press.key[0] >= ' ' && press.key[0] <= '~') {
        return {Kind::character, press.key[0]};
    }
    return {};
}

int windowPosition(double offset, int windowSize, double canvasSize, bool fullScreen)
{
    const double scale = fullScreen || !(canvasSize > 0.0) ? 1.0 : windowSize / canvasSize;
    const double position = std::floor(offset * scale);
    // However small the canvas, a position stays a number a window can have.
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return position > lowest ? static_cast<int>(std::fmin(position, highest))
                             : static_cast<int>(lowest);
}

int devicePixels(double cssPixels, double pixelRatio)
{
    return static_cast<int>(std::lround(cssPixels * pixelRatio));
}

namespace {
constexpr double zoomFactor = 0.99;  // the arrow keys' step of the zoom
// However far fingers or a wheel travel in one event, it is at most this many steps: a bound on
// the work, far beyond any hand's.
constexpr int mostSteps = 1000;

double fingersApart(const Touches::Finger& one, const Touches::Finger& other)
{
    const double dx = one.x - other.x, dy = one.y - other.y;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

int pinchSteps(double& reference, double distance)
{
    if (!(distance > 0.0) || !std::isfinite(distance)) {
        return 0;
    }
    if (!(reference > 0.0) || !std::isfinite(reference)) {
        reference = distance;
        return 0;
    }
    int steps = 0;
    while (distance >= reference / zoomFactor && steps < mostSteps) {
        reference /= zoomFactor;
        ++steps;
    }
    while (distance <= reference * zoomFactor && steps > -mostSteps) {
        reference *= zoomFactor;
        --steps;
    }
    return steps;
}

int wheelSteps(double& travel, double delta, unsigned long deltaMode, bool ctrl)
{
    constexpr double pixelsPerLine = 40.0, pixelsPerPage = 800.0;
    constexpr unsigned long lines = 1, pages = 2;  // the DOM's deltaMode; 0 is pixels
    const double pixels = delta * (deltaMode == lines   ? pixelsPerLine
                                   : deltaMode == pages ? pixelsPerPage
                                                        : 1.0);
    if (!std::isfinite(pixels)) {
        return 0;
    }
    const double perStep = ctrl ? 1.0 : 20.0;
    travel += pixels;
    const double steps = std::trunc(travel / perStep);
    if (std::fabs(steps) > mostSteps) {
        travel = 0.0;
        return steps > 0 ? -mostSteps : mostSteps;
    }
    travel -= steps * perStep;
    // Travel towards the user (positive) zooms out.
    return -static_cast<int>(steps);
}

TouchAction touchChanged(Touches& touches, FingerChange change, long id, double x, double y)
{
    using Button = TouchAction::Button;
    auto* const first = touches.down.data();
    auto* const last = first + touches.count;
    auto* finger = std::find_if(first, last, [id](const auto& f) { return f.id == id; });
    const bool known = finger != last;
    TouchAction action;
    switch (change) {
    case FingerChange::landed:
        if (known || touches.count == Touches::most) {
            return action;
        }
        if (touches.count == 0) {
            touches.hasDragger = true;
            touches.dragger = id;
        }
        *last = {id, x, y};
        ++touches.count;
        break;
    case FingerChange::moved:
        if (!known) {
            return action;
        }
        finger->x = x;
        finger->y = y;
        break;
    case FingerChange::lifted:
        if (!known) {
            return action;
        }
        std::copy(finger + 1, last, finger);
        --touches.count;
        if (touches.hasDragger && touches.dragger == id) {
            touches.hasDragger = false;
            if (touches.dragging) {
                touches.dragging = false;
                return {Button::release, x, y, 0};
            }
        }
        break;
    }

    // The left button is down exactly while the dragging finger is alone on the canvas.
    const Touches::Finger& front = touches.down[0];
    const bool alone = touches.hasDragger && touches.count == 1 && front.id == touches.dragger;
    if (alone != touches.dragging) {
        touches.dragging = alone;
        const Touches::Finger* dragger = std::find_if(
            first, first + touches.count, [&](const auto& f) { return f.id == touches.dragger; });
        action = {alone ? Button::press : Button::release, dragger->x, dragger->y, 0};
    } else if (alone && change == FingerChange::moved && id == touches.dragger) {
        action = {Button::move, x, y, 0};
    }

    // The first two fingers pinch; a new pair starts from its own distance.
    if (touches.count < 2) {
        touches.pinching = false;
    } else if (!touches.pinching || touches.pinched[0] != touches.down[0].id ||
               touches.pinched[1] != touches.down[1].id) {
        touches.pinching = true;
        touches.pinched[0] = touches.down[0].id;
        touches.pinched[1] = touches.down[1].id;
        touches.reference = fingersApart(touches.down[0], touches.down[1]);
    } else if (change == FingerChange::moved &&
               (id == touches.pinched[0] || id == touches.pinched[1])) {
        action.zoomSteps =
            pinchSteps(touches.reference, fingersApart(touches.down[0], touches.down[1]));
    }
    return action;
}
