// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The X resource Xft.dpi, any value any X client may set: the scale it gives, and what must hold
// of it whatever the value.
#include "fuzz.h"
#include "screen_scale.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }

// A number of dots as the resource is documented to hold one: digits, then a point and digits
// if any, with blanks about them.
bool isNumber(std::string_view value)
{
    const auto first = std::find_if_not(value.begin(), value.end(), blank);
    const auto end = std::find_if_not(value.rbegin(), value.rend(), blank).base();
    if (first >= end || !std::isdigit(static_cast<unsigned char>(*first))) {
        return false;
    }
    int points = 0;
    for (auto c = first; c != end; ++c) {
        points += *c == '.';
        if (!std::isdigit(static_cast<unsigned char>(*c)) && *c != '.') {
            return false;
        }
    }
    return points <= 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string value(reinterpret_cast<const char*>(data), size);
    const int dpi = scaleOfXftDpi(value).dpi;
    require(dpi >= standardDpi && dpi <= largestDpi, "the scale is from 1 to 8");
    require(scaleOfXftDpi(" \t" + value + "\t ").dpi == dpi,
            "blanks about the value change nothing");
    if (!isNumber(value)) {
        require(dpi == standardDpi, "what is not a number of dots leaves the scale at 1");
        return 0;
    }
    // The nearest whole number of dots, within the scale's range: strtod reads the same number
    // independently (in the C locale, whose point is a point).
    const double dots = std::strtod(value.c_str(), nullptr);
    const double kept = std::clamp(dots, double{standardDpi}, double{largestDpi});
    require(std::fabs(dpi - kept) <= 0.5, "the scale is the value's, rounded to whole dots");
    return 0;
}
