// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// A view's link fragment, written and read.
#include "shared_view.h"

#include "bit_cast.h"
#include "wide_integer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {
// A press of Left or Right moves the rate by 0.001; past 2^15 that is less than half the
// float's step, and the rate stays where it is.
constexpr float fastestRate = 32768.0f;
// No value needs more characters; a longer one is not the page's.
constexpr std::size_t longestValue = 24;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number, digits times ten to a power, of at most nine significant digits.
struct Decimal {
    bool negative = false;
    std::uint32_t digits = 0;  // below 10^9
    int exponent = 0;
};

// Wide enough for either side of the comparison below: at most 2^30 × 10^39 × 2^150 or
// 2^25 × 10^70.
using Wide = Limbs<12>;

Wide wide(std::uint32_t value) { return Wide{value}; }

Wide timesPowerOfTen(Wide value, int power)
{
    for (int i = 0; i < power; ++i) {
        value = multiplyLimbs<12>(value, Limbs<1>{10});
    }
    return value;
}

// Whether the decimal's magnitude is below, at or above (-1, 0, 1) the midpoint between the
// non-negative float of mantissa m and exponent e (m × 2^e) and the float above it.
int comparedWithMidpoint(const Decimal& number, std::uint32_t mantissa, int exponent)
{
    const int twos = exponent - 1;  // the midpoint is (2m + 1) × 2^(e - 1)
    Wide value = timesPowerOfTen(wide(number.digits), std::max(number.exponent, 0));
    Wide midpoint = timesPowerOfTen(wide(2 * mantissa + 1), std::max(-number.exponent, 0));
    value = shiftedLeft(value, static_cast<unsigned>(std::max(-twos, 0)));
    midpoint = shiftedLeft(midpoint, static_cast<unsigned>(std::max(twos, 0)));
    return lessThan(value, midpoint) ? -1 : value == midpoint ? 0 : 1;
}

// The float nearest the decimal, ties to the even mantissa, or nothing past the largest float.
// A guess from double arithmetic, within a step of it, is moved to it by exact comparisons with
// the midpoints on either side.
std::optional<float> nearestFloat(const Decimal& number)
{
    // Below a tenth of the smallest float's half, or of no digits, it is 0; above ten times
    // the largest float, none.
    if (number.digits == 0 || number.exponent < -55) {
        return number.negative ? -0.0f : 0.0f;
    }
    if (number.exponent > 39) {
        return std::nullopt;
    }
    double guess = number.digits;
    for (int i = 0; i < number.exponent; ++i) {
        guess *= 10.0;
    }
    for (int i = 0; i > number.exponent; --i) {
        guess /= 10.0;
    }
    constexpr float largest = std::numeric_limits<float>::max();
    float nearest = guess < largest ? static_cast<float>(guess) : largest;
    const auto parts = [](float value) {
        const std::uint32_t bits = bitCast<std::uint32_t>(value);
        const int biased = static_cast<int>(bits >> 23);
        const std::uint32_t mantissa = (bits & 0x7FFFFFu) | (biased != 0 ? 0x800000u : 0u);
        return std::pair{mantissa, std::max(biased, 1) - 150};
    };
    for (;;) {
        const auto [mantissa, exponent] = parts(nearest);
        const int above = comparedWithMidpoint(number, mantissa, exponent);
        if (above > 0 || (above == 0 && mantissa % 2 == 1)) {
            if (nearest == largest) {
                return std::nullopt;
            }
            nearest = std::nextafter(nearest, std::numeric_limits<float>::infinity());
            continue;
        }
        if (nearest == 0.0f) {
            break;
        }
        const float below = std::nextafter(nearest, 0.0f);
        const auto [lowMantissa, lowExponent] = parts(below);
        const int under = comparedWithMidpoint(number, lowMantissa, lowExponent);
        if (under < 0 || (under == 0 && mantissa % 2 == 1)) {
            nearest = below;
            continue;
        }
        break;
    }
    return number.negative ? -nearest : nearest;
}

// A decimal number as written here: an optional minus, digits, an optional point with digits,
// an optional exponent, at most nine significant digits; or "inf" where infinity is allowed.
std::optional<Decimal> readDecimal(std::string_view text)
{
    Decimal number;
    std::size_t i = 0;
    if (text.size() > longestValue) {
        return std::nullopt;
    }
    if (i < text.size() && text[i] == '-') {
        number.negative = true;
        ++i;
    }
    int significant = 0;
    const auto digits = [&](bool fraction) {
        const std::size_t start = i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            const auto digit = static_cast<std::uint32_t>(text[i] - '0');
            if (significant == 0 && digit == 0) {
                number.exponent -= fraction ? 1 : 0;  // a leading zero
                continue;
            }
            if (significant == 9) {
                if (digit != 0) {
                    return false;  // more than a float needs
                }
                number.exponent += fraction ? 0 : 1;  // a zero past nine digits
                continue;
            }
            number.digits = 10 * number.digits + digit;
            number.exponent -= fraction ? 1 : 0;
            ++significant;
        }
        return i > start;
    };
    if (!digits(false)) {
        return std::nullopt;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits(true)) {
            return std::nullopt;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool down = i < text.size() && text[i] == '-';
        i += i < text.size() && (text[i] == '+' || text[i] == '-') ? 1 : 0;
        const std::size_t start = i;
        int power = 0;
        for (; i < text.size() && isDigit(text[i]) && i - start < 3; ++i) {
            power = 10 * power + (text[i] - '0');
        }
        if (i == start) {
            return std::nullopt;
        }
        number.exponent += down ? -power : power;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return number;
}

std::optional<float> readFloat(std::string_view text, bool infinityAllowed)
{
    if (infinityAllowed && text == "inf") {
        return std::numeric_limits<float>::infinity();
    }
    const std::optional<Decimal> number = readDecimal(text);
    return number ? nearestFloat(*number) : std::nullopt;
}

// A decimal as the reader takes it, in the shorter of two forms: plainly ("7200", "0.101"), or
// with an exponent ("1e-45", "-2.5844201e-8"); plainly where the two are as long.
std::string decimalText(Decimal number)
{
    while (number.digits != 0 && number.digits % 10 == 0) {
        number.digits /= 10;
        ++number.exponent;
    }
    const std::string digits = std::to_string(number.digits);
    const int count = static_cast<int>(digits.size());
    std::string plain = number.negative ? "-" : "";
    if (number.exponent >= 0) {
        plain.append(digits).append(static_cast<std::size_t>(number.exponent), '0');
    } else if (count > -number.exponent) {
        plain.append(digits, 0, static_cast<std::size_t>(count + number.exponent))
            .append(1, '.')
            .append(digits, static_cast<std::size_t>(count + number.exponent));
    } else {
        plain.append("0.")
            .append(static_cast<std::size_t>(-number.exponent - count), '0')
            .append(digits);
    }
    std::string scientific = number.negative ? "-" : "";
    scientific.append(digits, 0, 1);
    if (count > 1) {
        scientific.append(1, '.').append(digits, 1);
    }
    scientific.append(1, 'e').append(std::to_string(number.exponent + count - 1));
    return scientific.size() < plain.size() ? scientific : plain;
}

// The fewest significant digits that read back to the float's own bits, at most nine. Each
// count of digits tries the whole numbers about the float scaled to it, in double precision;
// at nine digits the float's nearest decimal is always among them.
std::string floatText(float value)
{
    if (std::isinf(value)) {
        return "inf";
    }
    const bool negative = std::signbit(value);
    double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0.0) {
        return negative ? "-0" : "0";
    }
    int leading = 0;  // the power of ten of the first digit
    for (double scaled = magnitude; scaled >= 10.0; scaled /= 10.0) {
        ++leading;
    }
    for (double scaled = magnitude; scaled < 1.0; scaled *= 10.0) {
        --leading;
    }
    Decimal best{negative, 0, 0};
    for (int count = 1; count <= 9 && best.digits == 0; ++count) {
        const int exponent = leading - count + 1;
        double scaled = magnitude;
        for (int i = 0; i < exponent; ++i) {
            scaled /= 10.0;
        }
        for (int i = 0; i > exponent; --i) {
            scaled *= 10.0;
        }
        const auto middle = static_cast<std::uint32_t>(std::llround(scaled));
        for (const std::uint32_t digits : {middle, middle - 1, middle + 1}) {
            const Decimal candidate{negative, digits, exponent};
            const std::optional<float> read = nearestFloat(candidate);
            if (digits != 0 && read &&
                bitCast<std::uint32_t>(*read) == bitCast<std::uint32_t>(value)) {
                best = candidate;
                break;
            }
        }
    }
    return decimalText(best);
}

std::optional<std::int32_t> readTick(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 10) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        magnitude = 10 * magnitude + (c - '0');
    }
    const std::int64_t tick = negative ? -magnitude : magnitude;
    if (tick < std::numeric_limits<std::int32_t>::min() ||
        tick > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(tick);
}
}  // namespace

SharedView sharedViewOf(const ViewState& state)
{
    return {state.tick, state.spinRate, state.zoom, state.angleX, state.angleY, !state.animating};
}

void takeSharedView(ViewState& state, const SharedView& view)
{
    state.tick = view.tick;
    state.spinRate = view.spinRate;
    state.zoom = view.zoom;
    state.angleX = view.angleX;
    state.angleY = view.angleY;
}

bool canBeReached(const SharedView& view)
{
    // No press, drag or step of the zoom makes -0: x - x and 0 * 0.99 are +0.
    const auto notMinusZero = [](float value) { return !(value == 0.0f && std::signbit(value)); };
    const auto whole = [&](float angle) {
        return std::isfinite(angle) && std::trunc(angle) == angle && notMinusZero(angle);
    };
    return std::fabs(view.spinRate) <= fastestRate && notMinusZero(view.spinRate) &&
           view.zoom >= 0.0f && notMinusZero(view.zoom) && whole(view.angleX) && whole(view.angleY);
}

std::string writeSharedView(const SharedView& view)
{
    return "view=1&tick=" + std::to_string(view.tick) + "&rate=" + floatText(view.spinRate) +
           "&zoom=" + floatText(view.zoom) + "&angleX=" + floatText(view.angleX) +
           "&angleY=" + floatText(view.angleY) + "&paused=" + (view.paused ? "1" : "0");
}

LinkReading readSharedView(std::string_view fragment)
{
    if (!fragment.empty() && fragment.front() == '#') {
        fragment.remove_prefix(1);
    }
    if (fragment.empty()) {
        return {};
    }
    const LinkReading unreadable{LinkReading::Kind::unreadable, {}};
    if (fragment.size() > longestFragment) {
        return unreadable;
    }
    // Each of these, once, in any order, and nothing else.
    std::optional<std::string_view> version, tick, rate, zoom, angleX, angleY, paused;
    const std::pair<std::string_view, std::optional<std::string_view>*> keys[] = {
        {"view", &version},  {"tick", &tick},     {"rate", &rate},    {"zoom", &zoom},
        {"angleX", &angleX}, {"angleY", &angleY}, {"paused", &paused}};
    for (std::size_t start = 0; start <= fragment.size();) {
        const std::size_t end = std::min(fragment.find('&', start), fragment.size());
        const std::string_view item = fragment.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            return unreadable;
        }
        const std::string_view key = item.substr(0, equals);
        bool known = false;
        for (const auto& [name, value] : keys) {
            if (key == name) {
                if (value->has_value()) {
                    return unreadable;
                }
                *value = item.substr(equals + 1);
                known = true;
            }
        }
        if (!known) {
            return unreadable;
        }
    }
    if (version != "1" || !tick || !rate || !zoom || !angleX || !angleY ||
        (paused != "0" && paused != "1")) {
        return unreadable;
    }
    const std::optional<std::int32_t> tickRead = readTick(*tick);
    const std::optional<float> rateRead = readFloat(*rate, false);
    const std::optional<float> zoomRead = readFloat(*zoom, true);
    const std::optional<float> xRead = readFloat(*angleX, false);
    const std::optional<float> yRead = readFloat(*angleY, false);
    if (!tickRead || !rateRead || !zoomRead || !xRead || !yRead) {
        return unreadable;
    }
    const SharedView view{*tickRead, *rateRead, *zoomRead, *xRead, *yRead, paused == "1"};
    return canBeReached(view) ? LinkReading{LinkReading::Kind::view, view} : unreadable;
}
