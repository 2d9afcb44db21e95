// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The screen's scale read from its number, and the window and pointer that follow it.
#include "screen_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

ScreenScale scaleOfDpi(int dpi) { return {std::clamp(dpi, standardDpi, largestDpi)}; }

ScreenScale scaleOfXftDpi(std::string_view value)
{
    constexpr std::string_view blanks = " \t";
    const auto first = value.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    value.remove_suffix(value.size() - 1 - value.find_last_not_of(blanks));
    value.remove_prefix(first);
    // Whole dots, then decimals if any, of which the first rounds.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto wholeEnd = std::find_if_not(value.begin(), value.end(), isDigit);
    auto decimals = wholeEnd;
    if (decimals != value.end() && *decimals == '.') {
        ++decimals;
    }
    if (wholeEnd == value.begin() ||
        std::find_if_not(decimals, value.end(), isDigit) != value.end()) {
        return {};
    }
    int dpi = 0;
    for (auto digit = value.begin(); digit != wholeEnd; ++digit) {
        // Past the largest scale, further digits change nothing.
        dpi = std::min(10 * dpi + (*digit - '0'), largestDpi + 1);
    }
    if (decimals != value.end() && *decimals >= '5') {
        ++dpi;
    }
    return scaleOfDpi(dpi);
}

WindowPlacement windowPlacement(ScreenScale scale)
{
    // Each times dpi / 96, rounded half up, in whole numbers.
    const auto scaled = [scale](int pixels) {
        return (pixels * scale.dpi + standardDpi / 2) / standardDpi;
    };
    const int height = scaled(viewHeight);
    const int corner = scaled(windowCorner);
    return {corner, corner, viewWidth / viewHeight * height, height};
}

int viewPixel(int windowPixel, PixelRatio ratio)
{
    // Where both are whole numbers (the desktop, and a canvas standing for the view) the product
    // is exact, and the quotient rounds to a whole number only when it is one: any other lies at
    // least 1 / windowPixels from one, far more than the rounding of a number below 2^31.
    const double position = std::floor(windowPixel * ratio.viewPixels / ratio.windowPixels);
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return std::isnan(position) ? 0 : static_cast<int>(std::clamp(position, lowest, highest));
}

PointerScale desktopPointerScale(ScreenScale scale)
{
    const PixelRatio ratio{static_cast<double>(scale.dpi), standardDpi};
    return {ratio, ratio};
}

PointerScale pagePointerScale(int bufferWidth, int bufferHeight, double cssWidth, double cssHeight,
                              bool fullScreen)
{
    const auto ratio = [fullScreen](int buffer, double css, int view) {
        const double viewPixels = fullScreen ? css : view;
        return buffer > 0 && viewPixels > 0.0 && std::isfinite(viewPixels)
                   ? PixelRatio{static_cast<double>(buffer), viewPixels}
                   : PixelRatio{};
    };
    return {ratio(bufferWidth, cssWidth, viewWidth), ratio(bufferHeight, cssHeight, viewHeight)};
}
