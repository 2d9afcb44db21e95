// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// What the fuzz targets share: their entry point, a reader of the fuzzer's bytes, and the check
// of a property, which ends the run naming it.
#pragma once

#include "bit_cast.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A property that must hold for every input: the fuzzer reports a failure as a crash.
inline void require(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "property does not hold: %s\n", property);
        std::abort();
    }
}

// The fuzzer's bytes, taken from the front; past their end, zeros.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return size_ == 0; }

    std::uint8_t byte()
    {
        if (size_ == 0) {
            return 0;
        }
        --size_;
        return *data_++;
    }

    // One of count choices.
    unsigned pick(unsigned count) { return byte() % count; }

    bool flag() { return (byte() & 1) != 0; }

    // One of the values given, by the next byte.
    template <typename T, std::size_t count>
    T oneOf(const T (&values)[count])
    {
        return values[pick(count)];
    }

    // Any value of 4 or 8 bytes, bit for bit, from the next bytes, the first the highest.
    template <typename T>
    T any()
    {
        using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
        Bits bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bits = static_cast<Bits>(bits << 8 | byte());
        }
        return bitCast<T>(bits);
    }

    // The rest, up to a byte of 0 or the end.
    std::string_view text()
    {
        const auto* start = reinterpret_cast<const char*>(data_);
        std::size_t length = 0;
        while (length < size_ && data_[length] != 0) {
            ++length;
        }
        const std::size_t taken = length < size_ ? length + 1 : length;
        data_ += taken;
        size_ -= taken;
        return {start, length};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};
