// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// Tests of how the window and the pointer follow the screen's scale: the window's pixels are the
// screen's, the view and the degrees of a drag those of a 480 × 240 window.
#include "screen_scale.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <utility>

TEST(ScreenScale, XftDpiGivesTheScaleWithinOneToEight)
{
    const std::pair<const char*, int> cases[] = {
        {"192", 192},    {" 120\t", 120}, {"96.", 96},  {"143.5", 144},
        {"144.49", 144}, {"767.5", 768},  {"769", 768}, {"99999999999999999999", 768}};
    for (const auto& [value, dpi] : cases) {
        EXPECT_EQ(scaleOfXftDpi(value).dpi, dpi) << '"' << value << '"';
    }
    // Below 96, or no number of dots: scale 1.
    for (const char* value :
         {"72", "-192", "+192", ".5", "", " ", "nan", "192dpi", "0x60", "1 92", "1e3", "1.2.3"}) {
        EXPECT_EQ(scaleOfXftDpi(value), ScreenScale{}) << '"' << value << '"';
    }
    EXPECT_EQ(scaleOfDpi(95).dpi, 96);
    EXPECT_EQ(scaleOfDpi(std::numeric_limits<int>::max()).dpi, 768);
}

TEST(ScreenScale, WindowOpensAtTenTenAnd480By240TimesTheScaleFramedAlike)
{
    EXPECT_EQ(windowPlacement({96}), (WindowPlacement{10, 10, 480, 240}));
    EXPECT_EQ(windowPlacement({192}), (WindowPlacement{20, 20, 960, 480}));
    EXPECT_EQ(windowPlacement({144}), (WindowPlacement{15, 15, 720, 360}));
    EXPECT_EQ(windowPlacement({120}), (WindowPlacement{13, 13, 600, 300}));  // 12.5 rounds up
    EXPECT_EQ(windowPlacement({97}), (WindowPlacement{10, 10, 486, 243}));
    // At every scale: twice as wide as high, within half a pixel of 240 times the scale, and
    // a drag across the width turns the disc by 480 degrees.
    for (int dpi = standardDpi; dpi <= largestDpi; ++dpi) {
        const WindowPlacement placement = windowPlacement({dpi});
        EXPECT_EQ(placement.width, 2 * placement.height) << dpi;
        EXPECT_LE(std::abs(2 * placement.height - 5 * dpi), 1) << dpi;
        const PixelRatio across = desktopPointerScale({dpi}).across;
        EXPECT_EQ(viewPixel(placement.width, across) - viewPixel(0, across), 480) << dpi;
    }
}

TEST(ScreenScale, PointerPositionsAreTheWindowsPixelsOverTheScaleRoundedDown)
{
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    for (int pixels : {lowest, -1, 0, 1, highest}) {
        EXPECT_EQ(viewPixel(pixels, desktopPointerScale({}).down), pixels);
    }
    // At scales 2 and 1.5; to the left of the window and above it, downwards too.
    const int pixels[] = {1, 2, 3, 719, 959, -1, -2, -3, lowest, highest};
    const int atTwo[] = {0, 1, 1, 359, 479, -1, -1, -2, lowest / 2, highest / 2};
    const int atOneAndAHalf[] = {0, 1, 2, 479, 639, -1, -2, -2, -1431655766, 1431655764};
    for (std::size_t i = 0; i < std::size(pixels); ++i) {
        EXPECT_EQ(viewPixel(pixels[i], desktopPointerScale({192}).across), atTwo[i]) << pixels[i];
        EXPECT_EQ(viewPixel(pixels[i], desktopPointerScale({144}).down), atOneAndAHalf[i])
            << pixels[i];
    }
    // Whatever a ratio, the position is an int (a scale below one, or none at all).
    EXPECT_EQ(viewPixel(highest, {1.0, 3.0}), highest);
    EXPECT_EQ(viewPixel(lowest, {1.0, 3.0}), lowest);
    EXPECT_EQ(viewPixel(5, {0.0, 0.0}), 0);
}

// In the page, the drawing buffer is the window: the canvas stands for the whole view, but in
// full screen, where a CSS pixel is a view pixel.
TEST(ScreenScale, ThePagesBufferStandsForTheViewAndInFullScreenEachCssPixelIsOne)
{
    // A canvas of 328 by 164 CSS pixels at ratio 3: its middle is the view's.
    const PointerScale phone = pagePointerScale(984, 492, 328.0, 164.0, false);
    EXPECT_EQ(viewPixel(492, phone.across), 240);
    EXPECT_EQ(viewPixel(246, phone.down), 120);
    EXPECT_EQ(viewPixel(983, phone.across), 479);
    EXPECT_EQ(viewPixel(-1, phone.across), -1);
    // Full screen, 1280 by 720 CSS pixels at ratio 1.5: 1.5 device pixels to a view pixel.
    const PointerScale full = pagePointerScale(1920, 1080, 1280.0, 720.0, true);
    EXPECT_EQ(viewPixel(1919, full.across), 1279);
    EXPECT_EQ(viewPixel(3, full.down), 2);
    EXPECT_EQ(viewPixel(4, full.down), 2);
    // A hidden canvas, or one whose box is no number, scales by one.
    EXPECT_EQ(pagePointerScale(0, 0, 0.0, 0.0, false), PointerScale{});
    EXPECT_EQ(
        pagePointerScale(960, 480, 480.0, std::numeric_limits<double>::quiet_NaN(), true).down,
        PixelRatio{});
}
