// A DOS memory address: offset and segment words, as DOS stores them.
#pragma once

#include <stdint.h>

struct FarPtr {
    uint16_t offset;
    uint16_t segment;

    constexpr bool is_null() const { return (offset | segment) == 0; }

    // Offset arithmetic wraps within the segment, as it does on the CPU.
    constexpr FarPtr plus(uint16_t bytes) const {
        return FarPtr{static_cast<uint16_t>(offset + bytes), segment};
    }
};

constexpr FarPtr null_far_ptr{0, 0};
