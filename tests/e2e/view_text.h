// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The view as one line of text, the form in which the test builds report a view and take one:
// "tick=T spinRate=R zoom=Z angleX=X angleY=Y animating=A dragging=D", the floats in hex, so
// that they convert back exactly (instruments/view.py reads and writes the same form).
#pragma once

#include "view_state.h"

#include <string>

std::string viewText(const ViewState& state);

// Sets state's tick, rate, zoom and angles to those of the view a text gives, its animating
// and dragging kept; false, and state untouched, where the text is not a view's.
bool readView(const char* text, ViewState& state);
