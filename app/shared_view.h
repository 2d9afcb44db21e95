// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// A view as a link carries it, in its fragment: written and read in one place, each value read
// back to the same bits, and nothing taken that the viewer itself could not reach.
#pragma once

#include "view_state.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a link holds of the view: all that decides the picture and how it moves on, but the star
// count, which never changes, and a drag, which is the sharer's hand.
struct SharedView {
    std::int32_t tick = 0;
    float spinRate = 0.1f;
    float zoom = 1.0f;
    float angleX = 0.0f;
    float angleY = 0.0f;
    bool paused = false;
};

// The view's part a link holds.
SharedView sharedViewOf(const ViewState& state);

// A link's view taken into the state, all but the pause, which the page makes with the program's
// own Space so that the idle handler goes with it.
void takeSharedView(ViewState& state, const SharedView& view);

// The longest fragment a view's link can have; a longer one is refused unread.
constexpr std::size_t longestFragment = 256;

// Whether the viewer can reach the view: any tick; a rate that is a number no more than 32,768
// either way (where a press of Left or Right no longer moves it); a zoom from 0 to infinity;
// angles that are whole numbers of degrees. Every float but -0.
bool canBeReached(const SharedView& view);

// The fragment, without its "#": "view=1&tick=1234&rate=0.101&zoom=0.90438217&angleX=-30&
// angleY=12&paused=1", each float in the fewest digits that read back to its bits.
std::string writeSharedView(const SharedView& view);

// A link's fragment as the page's address gives it ("#..." or nothing at all).
struct LinkReading {
    enum class Kind {
        none,        // no fragment: the page starts as it always does
        view,        // a view the viewer can reach
        unreadable,  // damaged, cut short, of another version, or a view no viewer can have
    };
    Kind kind = Kind::none;
    SharedView view;
};

LinkReading readSharedView(std::string_view fragment);
