// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// GLUT callbacks: each applies its input to the view state, then acts on the effect.
#include "handlers.h"

#include "input.h"
#include "screen_scale.h"
#include "view_state.h"

#include "window_library.h"

#include <cstdlib>

// The input rules restate GLUT's codes so that they need no GLUT; here the two must agree.
static_assert(keys::left == GLUT_KEY_LEFT && keys::up == GLUT_KEY_UP &&
              keys::right == GLUT_KEY_RIGHT && keys::down == GLUT_KEY_DOWN);
static_assert(buttons::left == GLUT_LEFT_BUTTON && buttons::down == GLUT_DOWN &&
              buttons::up == GLUT_UP);
static_assert(windowStates::hidden == GLUT_HIDDEN &&
              windowStates::fullyRetained == GLUT_FULLY_RETAINED &&
              windowStates::partiallyRetained == GLUT_PARTIALLY_RETAINED &&
              windowStates::fullyCovered == GLUT_FULLY_COVERED);

namespace {
// Whether the window can be seen, as GLUT last reported it; it opens to be seen.
bool windowSeen = true;
// The screen's scale, read as the window opened.
ScreenScale screen;

void carryOut(InputEffect effect)
{
    switch (effect) {
    case InputEffect::none:
        break;
    case InputEffect::redisplay:
        glutPostRedisplay();
        break;
    case InputEffect::pause:
        glutIdleFunc(nullptr);
        break;
    case InputEffect::resume:
        if (windowSeen) {
            glutIdleFunc(idle);
        }
        break;
    case InputEffect::quit:
        std::exit(0);
    }
}
}  // namespace

void idle()
{
    advanceTick(viewState);
    glutPostRedisplay();
}

void keyboard(unsigned char key, int, int) { carryOut(keyPressed(viewState, key)); }

void special(int key, int, int) { carryOut(specialKeyPressed(viewState, key)); }

// The input rules take the pointer in the view's pixels; the page reads its canvas for the
// scale, so each event asks for it once.
void mouse(int button, int state, int x, int y)
{
    const PointerScale scale = pointerScale(screen);
    buttonChanged(viewState, button, state, viewPixel(x, scale.across), viewPixel(y, scale.down));
}

void motion(int x, int y)
{
    const PointerScale scale = pointerScale(screen);
    carryOut(pointerDragged(viewState, viewPixel(x, scale.across), viewPixel(y, scale.down)));
}

void scalePointer(ScreenScale scale) { screen = scale; }

// Hidden or fully covered, the viewer rests in GLUT's event loop: no idle calls, no ticks.
void windowStatus(int state)
{
    if (canBeSeen(state) != windowSeen) {
        windowSeen = !windowSeen;
        carryOut(visibilityChanged(viewState, windowSeen));
    }
}
