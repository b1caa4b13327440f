// The compression of the DOS programs' images, as the unpacking stub decodes it.
//
// One stream of bits and bytes: the bits come sixteen at a time, first bit the
// highest, in a word (low byte first) that stands where the decoder first needs
// one of them;
// the other bytes stand in the order it reads them. The items:
//   a run: n literal bytes behind gamma(n); a match follows it at once.
//   a match: the offset, then the length as gamma(length - 1). It repeats the
//      bytes that lie offset bytes back, for lengths from 2, overlapping where
//      offset < length. An offset below F0h is one byte; a farther one two,
//      F0h + its bits above the low eight, then the low eight.
// Elsewhere, at the start and behind a match, a bit tells which comes: 0 a run,
// 1 a match. A match of offset 0 ends the stream, without a length. gamma(v),
// v >= 1, is each bit of v below its leading 1, from the highest, behind a 0,
// then a 1.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace lz {

// The farthest offset, the most a far offset's byte holds, and the longest match
// that compress uses, which keeps the parse quick; the stub takes any 16-bit one.
constexpr unsigned max_offset = 4095;
constexpr unsigned max_length = 255;

// The shortest stream for data: an optimal parse over the cost in bits.
std::vector<uint8_t> compress(const std::vector<uint8_t>& data);

// The data of a stream, or nothing where the stream is cut short, reaches back
// before the start of the data or has bytes behind its end.
std::optional<std::vector<uint8_t>> decompress(const std::vector<uint8_t>& stream);

} // namespace lz
