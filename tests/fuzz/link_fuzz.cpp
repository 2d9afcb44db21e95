// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// A link's fragment, any text anyone can paste into an address: what the page reads of it, and
// views built from the bytes, written and read back.
#include "fuzz.h"
#include "shared_view.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {
bool sameBits(const SharedView& one, const SharedView& other)
{
    const auto same = [](float a, float b) {
        return bitCast<std::uint32_t>(a) == bitCast<std::uint32_t>(b);
    };
    return one.tick == other.tick && one.paused == other.paused &&
           same(one.spinRate, other.spinRate) && same(one.zoom, other.zoom) &&
           same(one.angleX, other.angleX) && same(one.angleY, other.angleY);
}

// The views the documents say the viewer can reach, stated again: any tick, a rate that is a
// number within 32,768 either way, a zoom from 0 to infinity, whole numbers of degrees, and
// never -0.
bool documented(const SharedView& view)
{
    const auto minusZero = [](float value) { return value == 0.0f && std::signbit(value); };
    const auto wholeDegrees = [&](float angle) {
        return std::isfinite(angle) && std::floor(angle) == angle && !minusZero(angle);
    };
    return std::isfinite(view.spinRate) && std::fabs(view.spinRate) <= 32768.0f &&
           !minusZero(view.spinRate) && !std::isnan(view.zoom) && view.zoom >= 0.0f &&
           !minusZero(view.zoom) && wholeDegrees(view.angleX) && wholeDegrees(view.angleY);
}

// What a link is written with: letters, digits and "=&.+-".
bool plain(const std::string& text)
{
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && std::strchr("=&.+-", c) == nullptr) {
            return false;
        }
    }
    return true;
}

// A view written must read back to its bits, in a short plain text.
void roundTrips(const SharedView& view)
{
    const std::string written = writeSharedView(view);
    require(written.size() <= 120 && plain(written), "a link is short and plain");
    const LinkReading read = readSharedView("#" + written);
    require(read.kind == LinkReading::Kind::view && sameBits(read.view, view),
            "a view the viewer can reach reads back to the same bits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes as a fragment: nothing, a view the viewer can reach, or unreadable.
    const std::string fragment(reinterpret_cast<const char*>(data), size);
    const LinkReading read = readSharedView(fragment);
    require(readSharedView("#" + fragment).kind == read.kind || fragment.rfind('#', 0) == 0,
            "a fragment reads alike with its # or without");
    if (read.kind == LinkReading::Kind::none) {
        require(fragment.empty() || fragment == "#", "only an empty fragment is no link");
    }
    if (read.kind == LinkReading::Kind::view) {
        require(documented(read.view), "nothing is taken that the viewer cannot reach");
        roundTrips(read.view);
    }
    // The same bytes as a view: where the viewer can reach it, it round-trips.
    Bytes bytes(data, size);
    SharedView view;
    view.tick = bytes.any<std::int32_t>();
    view.spinRate = bytes.any<float>();
    view.zoom = bytes.any<float>();
    view.angleX = std::trunc(bytes.any<float>());
    view.angleY = bytes.any<float>();
    view.paused = bytes.flag();
    require(canBeReached(view) == documented(view), "the views read are the documented ones");
    if (documented(view)) {
        roundTrips(view);
    }
    return 0;
}
