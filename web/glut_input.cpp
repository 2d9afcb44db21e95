// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The rules of the page's keys and pointer for GLUT.
#include "glut_input.h"

#include <GL/glut.h>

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
