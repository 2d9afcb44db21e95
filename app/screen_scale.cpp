// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The screen's scale read from its number, and the window and pointer that follow it.
#include "screen_scale.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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
    // 240 × dpi / 96 and 10 × dpi / 96, rounded half up, in whole numbers.
    const int height = (5 * scale.dpi + 1) / 2;
    const int corner = (10 * scale.dpi + standardDpi / 2) / standardDpi;
    return {corner, corner, 2 * height, height};
}

int pointerPosition(int pixels, ScreenScale scale)
{
    // In 64 bits the product is exact; the quotient, no larger than pixels, fits an int.
    const std::int64_t scaled = std::int64_t{pixels} * standardDpi;
    const std::int64_t quotient = scaled / scale.dpi;
    return static_cast<int>(scaled % scale.dpi < 0 ? quotient - 1 : quotient);
}

const char* displayOption(int argc, const char* const* argv)
{
    const char* display = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) {
            display = argv[++i];
        } else if (std::strcmp(argv[i], "-geometry") == 0) {
            ++i;
        }
    }
    return display;
}
