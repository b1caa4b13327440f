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

// The shortest stream for data: an optimal parse over the cost in bits, with
// the offsets that are slow to decode counted dearer.
std::vector<uint8_t> compress(const std::vector<uint8_t>& data);

// The data of a stream, or nothing where the stream is cut short, reaches back
// before the start of the data or has bytes behind its end.
std::optional<std::vector<uint8_t>> decompress(const std::vector<uint8_t>& stream);

} // namespace lz
