// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// Linked only into the desktop test build, which wraps glutIdleFunc: with SPIRELLE_TEST_VIEW
// set to a view's text (tests/e2e/view_text.h), the viewer starts paused at that view's tick,
// rate, zoom and angles. Another build of the viewer, for another CPU, can then be made to draw
// the very frame this one drew.
#include "view_text.h"

#include <cstdio>
#include <cstdlib>

extern "C" void __real_glutIdleFunc(void (*callback)());

extern "C" void __wrap_glutIdleFunc(void (*callback)())
{
    // Only the first call, made at start-up, can be the one that starts the animation.
    static bool started = false;
    const char* text = started ? nullptr : std::getenv("SPIRELLE_TEST_VIEW");
    started = true;
    if (text == nullptr) {
        __real_glutIdleFunc(callback);
        return;
    }
    if (!readView(text, viewState)) {
        std::fprintf(stderr, "SPIRELLE_TEST_VIEW is not a view's text: \"%s\"\n", text);
        std::exit(2);
    }
    viewState.animating = false;
}
