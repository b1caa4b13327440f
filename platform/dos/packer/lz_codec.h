// The compression of the DOS programs' images, as the unpacking stub decodes it.
//
// One stream of bits and bytes: the bits come eight at a time, first bit the
// highest, in a byte that stands where the decoder first needs one of them;
// the other bytes stand in the order it reads them. Each item starts with a bit:
//   0  a literal: one byte.
//   1  a match: the offset's bits above its low six as gamma(high + 1), then
//      the low six bits, then the length as gamma(length - 1). It repeats the
//      bytes that lie offset bytes back, for lengths from 2, overlapping where
//      offset < length.
// A match of offset 0 ends the stream, without a length. gamma(v), v >= 1, is
// each bit of v below its leading 1, from the highest, behind a 0, then a 1.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace lz {

// The farthest offset and the longest match that compress uses: they keep the
// parse quick, and the programs are far smaller. The stub takes any 16-bit ones.
constexpr unsigned max_offset = 4095;
constexpr unsigned max_length = 255;

// The shortest stream for data: an optimal parse over the cost in bits.
std::vector<uint8_t> compress(const std::vector<uint8_t>& data);

// The data of a stream, or nothing where the stream is cut short, reaches back
// before the start of the data or has bytes behind its end.
std::optional<std::vector<uint8_t>> decompress(const std::vector<uint8_t>& stream);

} // namespace lz
