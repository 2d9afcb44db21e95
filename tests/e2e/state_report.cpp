// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// Linked only into the test builds of the viewer: "state " and the view's text
// (tests/e2e/view_text.h) on standard error at exit, so that tests can compare it with what
// their inputs should give.
#include "view_text.h"

#include <cstdio>
#include <cstdlib>

namespace {
void reportState() { std::fprintf(stderr, "state %s\n", viewText(viewState).c_str()); }

const bool registered = std::atexit(reportState) == 0;
}  // namespace
