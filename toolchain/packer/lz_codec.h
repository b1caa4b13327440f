// The compression of the DOS programs' images, as the unpacking stub decodes it.
//
// FORMAT.md beside this file gives the stream: runs of literal bytes and
// matches, with bits sixteen at a time in words among the bytes, and a worked
// example.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace lz {

// The farthest offset and the longest match that compress uses, which keep the
// parse quick; the stub takes any offset below 8000h and any 16-bit length.
constexpr unsigned max_offset = 4095;
constexpr unsigned max_length = 255;

// The stream for data by an optimal parse over its cost in bits and in the
// unpacking stub's clocks, weighed together: the shortest of those of a few
// weights of a bit whose decoding stays within a budget of clocks.
std::vector<uint8_t> compress(const std::vector<uint8_t>& data);

// The data of a stream, or nothing where the stream is cut short, reaches back
// before the start of the data or has bytes behind its end.
std::optional<std::vector<uint8_t>> decompress(const std::vector<uint8_t>& stream);

// The lead that decoding a stream in place takes, forward in one buffer: the
// least number of bytes by which the stream's start must lie ahead of where
// the data goes, so that no byte of the data is written where a byte of the
// stream is still to be read; nothing where decompress gives nothing.
std::optional<size_t> in_place_lead(const std::vector<uint8_t>& stream);

} // namespace lz
