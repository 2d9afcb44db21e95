// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The view's text form, written and read in one place.
#include "view_text.h"

#include <cstdio>

namespace {
constexpr const char* format =
    "tick=%d spinRate=%a zoom=%a angleX=%a angleY=%a animating=%d dragging=%d";
constexpr const char* scanned =
    "tick=%d spinRate=%la zoom=%la angleX=%la angleY=%la animating=%d dragging=%d";
}  // namespace

std::string viewText(const ViewState& state)
{
    char text[256];
    std::snprintf(text, sizeof text, format, state.tick, static_cast<double>(state.spinRate),
                  static_cast<double>(state.zoom), static_cast<double>(state.angleX),
                  static_cast<double>(state.angleY), state.animating ? 1 : 0,
                  state.dragging ? 1 : 0);
    return text;
}

bool readView(const char* text, ViewState& state)
{
    double spinRate = 0.0, zoom = 0.0, angleX = 0.0, angleY = 0.0;
    int tick = 0, animating = 0, dragging = 0;
    if (std::sscanf(text, scanned, &tick, &spinRate, &zoom, &angleX, &angleY, &animating,
                    &dragging) != 7) {
        return false;
    }
    // The floats were floats when written, so they convert back exactly.
    state.tick = tick;
    state.spinRate = static_cast<float>(spinRate);
    state.zoom = static_cast<float>(zoom);
    state.angleX = static_cast<float>(angleX);
    state.angleY = static_cast<float>(angleY);
    return true;
}
