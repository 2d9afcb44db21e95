// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// Tests of a view's link: what it writes, that every view the viewer can reach reads back to
// the same bits, and that nothing else is taken.
#include "shared_view.h"

#include "bit_cast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

namespace {
using Kind = LinkReading::Kind;

// Bit for bit: -0 is not 0, and each NaN is its own.
std::string bits(const SharedView& view)
{
    return std::to_string(view.tick) + " " + std::to_string(bitCast<std::uint32_t>(view.spinRate)) +
           " " + std::to_string(bitCast<std::uint32_t>(view.zoom)) + " " +
           std::to_string(bitCast<std::uint32_t>(view.angleX)) + " " +
           std::to_string(bitCast<std::uint32_t>(view.angleY)) + " " +
           (view.paused ? "paused" : "turning");
}

const std::string start = "view=1&tick=0&rate=0.1&zoom=1&angleX=0&angleY=0&paused=0";

// Pieces joined (GCC 12 warns wrongly of a literal added to a string).
std::string link(std::initializer_list<std::string_view> pieces)
{
    std::string joined;
    for (const std::string_view piece : pieces) {
        joined.append(piece);
    }
    return joined;
}
}  // namespace

TEST(SharedView, WritesTheFewestDigitsThatReadBackEveryBit)
{
    EXPECT_EQ(writeSharedView(sharedViewOf(ViewState{})), start);
    // A hundred presses of Left, ten of Up, a long drag, paused, past the tick's wrap.
    const SharedView turned{-2147483000, -0x1.bcp-26f, 0x1.cf0b2ep-1f, 7200.0f, -3600.0f, true};
    EXPECT_EQ(writeSharedView(turned),
              "view=1&tick=-2147483000&rate=-2.5844201e-8&zoom=0.90438217"
              "&angleX=7200&angleY=-3600&paused=1");
    // The zoom shrunk to its last step above nothing, and grown past every float.
    const SharedView extreme{0, 32768.0f, 0x1p-149f, 0x1p57f, 0.0f, false};
    EXPECT_EQ(writeSharedView(extreme),
              "view=1&tick=0&rate=32768&zoom=1e-45&angleX=1.4411519e17&angleY=0&paused=0");
    SharedView huge;
    huge.zoom = std::numeric_limits<float>::infinity();
    EXPECT_EQ(writeSharedView(huge), "view=1&tick=0&rate=0.1&zoom=inf&angleX=0&angleY=0&paused=0");

    for (const SharedView& view :
         {SharedView{}, turned, extreme, huge,
          SharedView{std::numeric_limits<std::int32_t>::min(), -32768.0f,
                     std::numeric_limits<float>::max(), -0x1p100f, 1.0f, true}}) {
        const LinkReading read = readSharedView(link({"#", writeSharedView(view)}));
        EXPECT_EQ(read.kind, Kind::view) << writeSharedView(view);
        EXPECT_EQ(bits(read.view), bits(view)) << writeSharedView(view);
        // Taken into the viewer's state, every field but the pause, which the page presses.
        ViewState taken;
        takeSharedView(taken, read.view);
        SharedView turning = view;
        turning.paused = false;
        EXPECT_EQ(bits(sharedViewOf(taken)), bits(turning)) << writeSharedView(view);
    }
}

TEST(SharedView, AnyOrderReadsButEveryKeyOnceAndNothingElse)
{
    EXPECT_EQ(readSharedView("").kind, Kind::none);
    EXPECT_EQ(readSharedView("#").kind, Kind::none);
    const LinkReading shuffled =
        readSharedView("#paused=1&angleY=12&angleX=-30&zoom=2e0&rate=-0.5&tick=007&view=1");
    ASSERT_EQ(shuffled.kind, Kind::view);
    EXPECT_EQ(bits(shuffled.view), bits({7, -0.5f, 2.0f, -30.0f, 12.0f, true}));

    const std::string_view fragment = start;
    const std::string unreadable[] = {
        "#top",                                                   // another page's anchor
        link({"#", fragment.substr(0, 40)}),                      // cut short
        link({"#view=2", fragment.substr(6)}),                    // a later version
        link({"#", fragment, "&paused=0"}),                       // a key twice
        link({"#", fragment, "&colour=red"}),                     // a key unknown
        link({"#", fragment, "&"}),                               // an item without a key
        link({"#view=1&tick=2147483648", fragment.substr(13)}),   // no int
        link({"#view=1&tick=0&rate=nan", fragment.substr(22)}),   // no number
        link({"#view=1&tick=0&rate=1e39", fragment.substr(22)}),  // no float
        link({"#view=1&tick=0&rate=40000", fragment.substr(22)}),
        link({"#view=1&tick=0&rate=0.1&zoom=-1", fragment.substr(30)}),
        link({"#view=1&tick=0&rate=0.1&zoom=-0", fragment.substr(30)}),
        link({"#view=1&tick=0&rate=0.1&zoom=0x1p3", fragment.substr(30)}),
        link({"#view=1&tick=0&rate=0.1&zoom=1&angleX=0.5", fragment.substr(39)}),
        link({"#view=1&tick=0&rate=0.1&zoom=1&angleX=inf", fragment.substr(39)}),
        link({"#view=1&tick=0&rate=0.1&zoom=1&angleX=%2030", fragment.substr(39)}),
        link({"#", fragment.substr(0, fragment.size() - 1), "yes"}),
        link({"#", fragment, std::string(300, ' ')}),
    };
    for (const std::string& refused : unreadable) {
        EXPECT_EQ(readSharedView(refused).kind, Kind::unreadable) << refused;
    }
}
