#include "toolchain/packer/lz_codec.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace lz {
namespace {

constexpr unsigned bit_width(unsigned value) {
    unsigned width = 0;
    for (; value != 0; value >>= 1)
        ++width;
    return width;
}

constexpr unsigned gamma_cost(unsigned value) {
    return 2 * bit_width(value) - 1;
}

// A match's offset: its bits above the low seven as gamma(high + 1), then a
// byte that holds the low seven above the first bit of the length's gamma.
constexpr unsigned low_bits = 7;

// The parse weighs each item by its bits and by the clocks that the stub
// (unpack_stub.asm) takes to decode it, a bit as some number of clocks: an
// item that saves fewer bits than its decoding costs is left out, which makes
// the unpacking quicker for a few bytes more. compress tries these weights,
// lightest first.
constexpr uint64_t bit_weights[] = {68, 96, 128, 192, 256, 512};

// The clocks of a whole stream's decoding, as the costs below count them,
// within which compress takes a heavier weight where it makes the stream
// shorter. The costs leave out the refills of the bits and the stub's copy
// code, which the bench measures at about a tenth more: some 9.8 ms on the
// palmtop's 7.91 MHz 80186, which leaves the larger program's commands, with
// about 2 ms of their own, within 12 ms.
constexpr uint64_t clock_budget = 70000;

// The stub's clocks for the gamma routine, its return included, on gamma(v)
// from the first 0 on: 23 for each pair of bits that goes on, 30 for the last.
constexpr unsigned gamma_clocks(unsigned value) {
    return 23 * (bit_width(value) - 1) + 7;
}

// The stub's clocks for a flag before a run or a match.
constexpr unsigned flag_run_clocks = 10, flag_match_clocks = 19;

// An item's bits and clocks.
struct Cost {
    unsigned bits;
    unsigned clocks;
    uint64_t weighed(uint64_t bit_weight) const { return bit_weight * bits + clocks; }
};

Cost match_cost(unsigned offset, unsigned length) {
    unsigned high = offset >> low_bits;
    unsigned bits = gamma_cost(high + 1) + low_bits + gamma_cost(length - 1);
    unsigned clocks = 6 + (high == 0 ? 13 : 25 + gamma_clocks(high + 1)) + 26 +
                      (length == 2 ? 13 : 14 + gamma_clocks(length - 1)) + 22 + 8 * length;
    return {bits, clocks};
}

// A run of more than one byte moves its words, then the odd byte.
Cost run_cost(unsigned length) {
    unsigned bits = gamma_cost(length) + 8 * length;
    unsigned clocks = length == 1 ? 38 : 48 + gamma_clocks(length) + 8 * (length / 2 + length % 2);
    return {bits, clocks};
}

// The end: a match of offset 0, whose byte's last bit has no length to start.
// No match costs less than it.
constexpr Cost end_cost{1 + low_bits + 1, 0};

// Writes bits into a word reserved where the first of each sixteen goes, low
// byte first.
class StreamWriter {
  public:
    void bit(bool value) {
        if (bits_left_ == 0) {
            bit_word_ = stream_.size();
            stream_.resize(stream_.size() + 2);
            bits_left_ = 16;
        }
        --bits_left_;
        if (value)
            stream_[bit_word_ + bits_left_ / 8] |= static_cast<uint8_t>(1u << bits_left_ % 8);
    }
    void byte(uint8_t value) { stream_.push_back(value); }
    void gamma(unsigned value) {
        for (unsigned shift = bit_width(value) - 1; shift-- > 0;) {
            bit(false);
            bit((value >> shift) & 1);
        }
        bit(true);
    }
    void match(unsigned offset, unsigned length) {
        unsigned count = length - 1;
        gamma((offset >> low_bits) + 1);
        byte(static_cast<uint8_t>(offset << 1 | (count == 1)));
        if (count > 1) {
            // gamma(count) behind its first bit, the 0 in the byte.
            unsigned shift = bit_width(count) - 2;
            bit((count >> shift) & 1);
            for (; shift-- > 0;) {
                bit(false);
                bit((count >> shift) & 1);
            }
            bit(true);
        }
    }
    void end() {
        gamma(1);
        byte(0);
    }
    std::vector<uint8_t> take() { return std::move(stream_); }

  private:
    std::vector<uint8_t> stream_;
    size_t bit_word_ = 0;
    unsigned bits_left_ = 0;
};

class StreamReader {
  public:
    explicit StreamReader(const std::vector<uint8_t>& stream) : stream_(stream) {}
    bool bit(bool& value) {
        if (bits_left_ == 0) {
            uint8_t low = 0, high = 0;
            if (!byte(low) || !byte(high))
                return false;
            bit_word_ = static_cast<uint16_t>(high << 8 | low);
            bits_left_ = 16;
        }
        --bits_left_;
        value = (bit_word_ >> bits_left_) & 1;
        return true;
    }
    bool byte(uint8_t& value) {
        if (next_ == stream_.size())
            return false;
        value = stream_[next_++];
        return true;
    }
    bool gamma(unsigned& value) {
        bool stop = false;
        return bit(stop) && gamma_behind(stop, value);
    }
    // gamma(v) behind its first bit, stop.
    bool gamma_behind(bool stop, unsigned& value) {
        for (value = 1; !stop;) {
            bool low = false;
            if (value > 0xFFFF || !bit(low) || !bit(stop))
                return false;
            value = value * 2 + low;
        }
        return value <= 0xFFFF;
    }
    bool at_end() const { return next_ == stream_.size(); }
    size_t consumed() const { return next_; }

  private:
    const std::vector<uint8_t>& stream_;
    size_t next_ = 0;
    uint16_t bit_word_ = 0;
    unsigned bits_left_ = 0;
};

// The data of a stream, as decompress gives it, and the lead that decoding it
// in place takes: the least distance by which the stream's start must lie
// ahead of the data's start so that no byte is written before it is read.
struct Decoded {
    std::vector<uint8_t> data;
    size_t lead = 0;
};

std::optional<Decoded> decode(const std::vector<uint8_t>& stream) {
    StreamReader reader(stream);
    Decoded decoded;
    std::vector<uint8_t>& data = decoded.data;
    // Each write goes behind the bytes read so far, not onto one still to come.
    auto write = [&](uint8_t byte) {
        if (data.size() + 1 > reader.consumed())
            decoded.lead = std::max(decoded.lead, data.size() + 1 - reader.consumed());
        data.push_back(byte);
    };
    for (bool after_run = false;;) {
        if (!after_run) {
            bool is_match = false;
            if (!reader.bit(is_match))
                return std::nullopt;
            if (!is_match) {
                unsigned run = 0;
                if (!reader.gamma(run))
                    return std::nullopt;
                for (unsigned n = 0; n < run; ++n) {
                    uint8_t byte = 0;
                    if (!reader.byte(byte))
                        return std::nullopt;
                    write(byte);
                }
                after_run = true;
                continue;
            }
        }
        after_run = false;
        unsigned high = 0, length = 0;
        uint8_t low = 0;
        if (!reader.gamma(high) || !reader.byte(low))
            return std::nullopt;
        unsigned offset = (high - 1) << low_bits | low >> 1;
        if (offset == 0)
            break;
        if (!reader.gamma_behind(low & 1, length) || length == 0xFFFF || offset > data.size())
            return std::nullopt;
        for (unsigned n = 0; n <= length; ++n)
            write(data[data.size() - offset]);
    }
    if (!reader.at_end())
        return std::nullopt;
    return decoded;
}

// An optimal parse of data for one weight of a bit, as a stream, with the
// stub's clocks for decoding it.
struct Packed {
    std::vector<uint8_t> stream;
    uint64_t clocks = 0;
};

Packed parse(const std::vector<uint8_t>& data, uint64_t bit_weight) {
    size_t size = data.size();
    constexpr uint64_t none = std::numeric_limits<uint64_t>::max();
    // flagged[i]: the least cost, bits and clocks weighed together, that
    // codes data[i..] where the next item starts with its bit; unflagged[i]:
    // the same right after a run, where a match (or the end) follows without
    // one, none where no match can.
    // length[i], offset[i]: the best match there; run[i]: the run that starts
    // there in the flagged case, 0 for a match.
    std::vector<uint64_t> flagged(size + 1), unflagged(size + 1, none);
    std::vector<unsigned> length(size, 0), offset(size, 0), run(size + 1, 0);
    // next_match[i]: the first j >= i where unflagged[j] is not none.
    std::vector<size_t> next_match(size + 1, size);
    uint64_t end = end_cost.weighed(bit_weight);
    unflagged[size] = end;
    flagged[size] = bit_weight + end;
    // repeats[d]: how many bytes from i on equal those d bytes back.
    std::vector<unsigned> repeats(std::min<size_t>(size, max_offset) + 1, 0);
    for (size_t i = size; i-- > 0;) {
        unsigned longest = 1;
        unsigned reach = static_cast<unsigned>(std::min<size_t>(i, max_offset));
        for (unsigned d = 1; d <= reach; ++d) {
            repeats[d] = data[i] == data[i - d] ? repeats[d] + 1 : 0;
            // A nearer offset costs no more, so a farther one only pays for
            // lengths beyond the nearer ones'.
            unsigned reachable = std::min(repeats[d], max_length);
            for (unsigned n = longest + 1; n <= reachable; ++n) {
                uint64_t candidate = flagged[i + n] + match_cost(d, n).weighed(bit_weight);
                if (candidate < unflagged[i]) {
                    unflagged[i] = candidate;
                    length[i] = n;
                    offset[i] = d;
                }
            }
            longest = std::max(longest, reachable);
        }
        next_match[i] = unflagged[i] != none ? i : next_match[i + 1];
        flagged[i] = unflagged[i] != none ? bit_weight + flag_match_clocks + unflagged[i] : none;
        // A longer run costs more before its match, and no match costs less
        // than the end, so the search stops where a run alone costs more.
        for (size_t j = next_match[i + 1];; j = next_match[j + 1]) {
            unsigned n = static_cast<unsigned>(j - i);
            uint64_t before = bit_weight + flag_run_clocks + run_cost(n).weighed(bit_weight);
            if (before + end >= flagged[i])
                break;
            uint64_t candidate = before + unflagged[j];
            if (candidate < flagged[i]) {
                flagged[i] = candidate;
                run[i] = n;
            }
            if (j == size)
                break;
        }
    }
    StreamWriter writer;
    Packed packed;
    bool after_run = false;
    for (size_t i = 0; i < size;) {
        if (!after_run) {
            writer.bit(run[i] == 0);
            packed.clocks += run[i] == 0 ? flag_match_clocks : flag_run_clocks;
            if (run[i] != 0) {
                packed.clocks += run_cost(run[i]).clocks;
                writer.gamma(run[i]);
                for (unsigned n = 0; n < run[i]; ++n)
                    writer.byte(data[i + n]);
                i += run[i];
                after_run = true;
                continue;
            }
        }
        writer.match(offset[i], length[i]);
        packed.clocks += match_cost(offset[i], length[i]).clocks;
        i += length[i];
        after_run = false;
    }
    if (!after_run)
        writer.bit(true);
    writer.end();
    packed.stream = writer.take();
    return packed;
}

} // namespace

// The heavier the weight of a bit, the shorter the stream and the longer its
// decoding: the shortest stream within the clock budget, or the lightest
// weight's where none is within it.
std::vector<uint8_t> compress(const std::vector<uint8_t>& data) {
    Packed best = parse(data, bit_weights[0]);
    for (const uint64_t* weight = bit_weights + 1; weight != std::end(bit_weights); ++weight) {
        Packed packed = parse(data, *weight);
        if (packed.clocks <= clock_budget && packed.stream.size() < best.stream.size())
            best = std::move(packed);
    }
    return std::move(best.stream);
}

std::optional<std::vector<uint8_t>> decompress(const std::vector<uint8_t>& stream) {
    std::optional<Decoded> decoded = decode(stream);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded->data);
}

std::optional<size_t> in_place_lead(const std::vector<uint8_t>& stream) {
    std::optional<Decoded> decoded = decode(stream);
    if (!decoded)
        return std::nullopt;
    return decoded->lead;
}

} // namespace lz
