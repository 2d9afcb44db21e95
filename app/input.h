// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// What each key, button and pointer movement does to the view state, free of GLUT.
#pragma once

#include "view_state.h"

// What the window side must do after an input has changed the state.
enum class InputEffect {
    none,
    redisplay,  // the picture changed: request a frame
    pause,      // remove the idle handler
    resume,     // install the idle handler again
    quit,       // end the process with status 0
};

// GLUT's key, button and state codes, as the window library defines them.
namespace keys {
constexpr unsigned char escape = 27;
constexpr unsigned char space = 32;
constexpr int left = 100;
constexpr int up = 101;
constexpr int right = 102;
constexpr int down = 103;
}  // namespace keys

namespace buttons {
constexpr int left = 0;
constexpr int down = 0;
constexpr int up = 1;
}  // namespace buttons

// GLUT's window states: hidden (iconified or unmapped), fully or partly seen, fully covered.
namespace windowStates {
constexpr int hidden = 0;
constexpr int fullyRetained = 1;
constexpr int partiallyRetained = 2;
constexpr int fullyCovered = 3;
}  // namespace windowStates

// One animation step: the tick advances by one, wrapping past INT32_MAX.
void advanceTick(ViewState& state);

InputEffect keyPressed(ViewState& state, unsigned char key);
InputEffect specialKeyPressed(ViewState& state, int key);
void buttonChanged(ViewState& state, int button, int buttonState, int x, int y);
InputEffect pointerDragged(ViewState& state, int x, int y);

// Whether any of a window in that state can be seen.
bool canBeSeen(int windowState);

// While the window cannot be seen the animation rests, and it goes on when the window can: the
// idle handler is installed exactly while the animation runs and the window can be seen. A
// paused animation stays paused either way.
InputEffect visibilityChanged(const ViewState& state, bool seen);
