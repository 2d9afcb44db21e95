// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The rules of the page's keys, mouse, fingers, wheel and gestures for GLUT.
#include "glut_input.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The DOM's key codes that GLUT has special keys for.
int specialKey(unsigned keyCode)
{
    switch (keyCode) {
    case 33:
        return glutCodes::keyPageUp;
    case 34:
        return glutCodes::keyPageDown;
    case 35:
        return glutCodes::keyEnd;
    case 36:
        return glutCodes::keyHome;
    case 37:
        return glutCodes::keyLeft;
    case 38:
        return glutCodes::keyUp;
    case 39:
        return glutCodes::keyRight;
    case 40:
        return glutCodes::keyDown;
    case 45:
        return glutCodes::keyInsert;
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

int windowPosition(double offset, int bufferPixels, double cssPixels)
{
    const bool sized = cssPixels > 0.0 && bufferPixels > 0;
    const double position = std::floor(sized ? offset * bufferPixels / cssPixels : offset);
    // However small the canvas, a position stays a number a window can have.
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return std::isnan(position) ? 0 : static_cast<int>(std::clamp(position, lowest, highest));
}

int devicePixels(double cssPixels, double pixelRatio)
{
    return static_cast<int>(std::lround(cssPixels * pixelRatio));
}

namespace {
constexpr double zoomFactor = 0.99;  // the arrow keys' step of the zoom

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
    while (distance >= reference / zoomFactor && steps < mostZoomSteps) {
        reference /= zoomFactor;
        ++steps;
    }
    while (distance <= reference * zoomFactor && steps > -mostZoomSteps) {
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
    if (std::fabs(steps) > mostZoomSteps) {
        travel = 0.0;
        return steps > 0 ? -mostZoomSteps : mostZoomSteps;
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
    case FingerChange::cancelled:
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

namespace {
// Moves the pointer to an offset from the canvas's corner, in CSS pixels; says whether its
// position in the window's pixels changed.
bool movePointer(PageInput& input, double offsetX, double offsetY, const Canvas& canvas)
{
    const int x = windowPosition(offsetX, canvas.width, canvas.cssWidth);
    const int y = windowPosition(offsetY, canvas.height, canvas.cssHeight);
    const bool moved = x != input.x || y != input.y;
    input.x = x;
    input.y = y;
    return moved;
}

unsigned bit(int button) { return 1u << button; }

// A press of a button GLUT has down already (its release was never seen, or the mouse and a
// finger both press the left button) is a release first, so that presses and releases alternate.
void press(PageInput& input, int button, double offsetX, double offsetY, const Canvas& canvas,
           GlutCalls& glut)
{
    if ((input.buttons & bit(button)) != 0) {
        glut.mouse(button, glutCodes::up, input.x, input.y);
    }
    movePointer(input, offsetX, offsetY, canvas);
    input.buttons |= bit(button);
    glut.mouse(button, glutCodes::down, input.x, input.y);
}

bool release(PageInput& input, int button, double offsetX, double offsetY, const Canvas& canvas,
             GlutCalls& glut)
{
    if ((input.buttons & bit(button)) == 0) {
        return false;
    }
    input.buttons &= ~bit(button);
    movePointer(input, offsetX, offsetY, canvas);
    glut.mouse(button, glutCodes::up, input.x, input.y);
    return true;
}

// Motion is told only while a button is down, and only where the position changed.
bool drag(PageInput& input, double offsetX, double offsetY, const Canvas& canvas, GlutCalls& glut)
{
    if (input.buttons == 0) {
        return false;
    }
    if (movePointer(input, offsetX, offsetY, canvas)) {
        glut.motion(input.x, input.y);
    }
    return true;
}

// The zoom's steps, as presses of Down (in) or Up (out), through the arrow keys' own callback.
void zoom(const PageInput& input, int steps, GlutCalls& glut)
{
    for (; steps != 0; steps += steps > 0 ? -1 : 1) {
        glut.special(steps > 0 ? glutCodes::keyDown : glutCodes::keyUp, input.x, input.y);
    }
}
}  // namespace

bool keyDown(PageInput& input, const KeyPress& press, GlutCalls& glut)
{
    const KeyAction action = keyAction(press);
    switch (action.kind) {
    case KeyAction::Kind::browser:
        return false;
    case KeyAction::Kind::leaveFullScreen:
        glut.leaveFullScreen();
        break;
    case KeyAction::Kind::character:
        glut.keyboard(static_cast<unsigned char>(action.code), input.x, input.y);
        break;
    case KeyAction::Kind::special:
        glut.special(action.code, input.x, input.y);
        break;
    }
    return true;
}

bool mouseDown(PageInput& input, int button, double offsetX, double offsetY, double clientX,
               double clientY, const Canvas& canvas, GlutCalls& glut)
{
    if (button < 0 || button >= mouseButtons) {
        return false;
    }
    input.canvasLeft = clientX - offsetX;
    input.canvasTop = clientY - offsetY;
    press(input, button, offsetX, offsetY, canvas, glut);
    return true;
}

bool mouseMove(PageInput& input, double clientX, double clientY, const Canvas& canvas,
               GlutCalls& glut)
{
    return drag(input, clientX - input.canvasLeft, clientY - input.canvasTop, canvas, glut);
}

bool mouseUp(PageInput& input, int button, double clientX, double clientY, const Canvas& canvas,
             GlutCalls& glut)
{
    return button >= 0 && button < mouseButtons &&
           release(input, button, clientX - input.canvasLeft, clientY - input.canvasTop, canvas,
                   glut);
}

void fingerChanged(PageInput& input, FingerChange change, long id, double offsetX, double offsetY,
                   const Canvas& canvas, GlutCalls& glut)
{
    const TouchAction action = touchChanged(input.touches, change, id, offsetX, offsetY);
    switch (action.button) {
    case TouchAction::Button::none:
        break;
    case TouchAction::Button::press:
        press(input, glutCodes::leftButton, action.x, action.y, canvas, glut);
        break;
    case TouchAction::Button::move:
        drag(input, action.x, action.y, canvas, glut);
        break;
    case TouchAction::Button::release:
        release(input, glutCodes::leftButton, action.x, action.y, canvas, glut);
        break;
    }
    zoom(input, action.zoomSteps, glut);
}

void wheelTurned(PageInput& input, double deltaY, unsigned long deltaMode, bool ctrl,
                 GlutCalls& glut)
{
    zoom(input, wheelSteps(input.wheelTravel, deltaY, deltaMode, ctrl), glut);
}

void gestureChanged(PageInput& input, GesturePhase phase, double scale, GlutCalls& glut)
{
    switch (phase) {
    case GesturePhase::start:
        input.gesturing = true;
        input.gestureScale = 0.0;  // the first scale it reports is its reference
        [[fallthrough]];
    case GesturePhase::change:
        if (input.gesturing && input.touches.count == 0) {
            zoom(input, pinchSteps(input.gestureScale, scale), glut);
        }
        break;
    case GesturePhase::end:
        input.gesturing = false;
        break;
    }
}
