#include "platform/dos/packer/lz_codec.h"

#include <algorithm>
#include <limits>

namespace lz {
namespace {

unsigned bit_width(unsigned value) {
    unsigned width = 0;
    for (; value != 0; value >>= 1)
        ++width;
    return width;
}

unsigned gamma_cost(unsigned value) {
    return 2 * bit_width(value) - 1;
}

constexpr unsigned literal_cost = 1 + 8;
constexpr unsigned offset_low_bits = 6;

unsigned match_cost(unsigned offset, unsigned length) {
    return 1 + gamma_cost((offset >> offset_low_bits) + 1) + offset_low_bits +
           gamma_cost(length - 1);
}

// Writes bits into a byte reserved where the first of each eight goes.
class StreamWriter {
  public:
    void bit(bool value) {
        if (bits_left_ == 0) {
            bit_byte_ = stream_.size();
            stream_.push_back(0);
            bits_left_ = 8;
        }
        --bits_left_;
        if (value)
            stream_[bit_byte_] |= static_cast<uint8_t>(1u << bits_left_);
    }
    void byte(uint8_t value) { stream_.push_back(value); }
    void gamma(unsigned value) {
        for (unsigned shift = bit_width(value) - 1; shift-- > 0;) {
            bit(false);
            bit((value >> shift) & 1);
        }
        bit(true);
    }
    void match(unsigned offset) {
        bit(true);
        gamma((offset >> offset_low_bits) + 1);
        for (unsigned shift = offset_low_bits; shift-- > 0;)
            bit((offset >> shift) & 1);
    }
    std::vector<uint8_t> take() { return std::move(stream_); }

  private:
    std::vector<uint8_t> stream_;
    size_t bit_byte_ = 0;
    unsigned bits_left_ = 0;
};

class StreamReader {
  public:
    explicit StreamReader(const std::vector<uint8_t>& stream) : stream_(stream) {}
    bool bit(bool& value) {
        if (bits_left_ == 0) {
            if (!byte(bit_byte_))
                return false;
            bits_left_ = 8;
        }
        --bits_left_;
        value = (bit_byte_ >> bits_left_) & 1;
        return true;
    }
    bool byte(uint8_t& value) {
        if (next_ == stream_.size())
            return false;
        value = stream_[next_++];
        return true;
    }
    bool gamma(unsigned& value) {
        value = 1;
        for (bool stop = false; bit(stop) && value <= 0xFFFF;) {
            bool low = false;
            if (stop)
                return true;
            if (!bit(low))
                return false;
            value = value * 2 + low;
        }
        return false;
    }
    bool at_end() const { return next_ == stream_.size(); }

  private:
    const std::vector<uint8_t>& stream_;
    size_t next_ = 0;
    uint8_t bit_byte_ = 0;
    unsigned bits_left_ = 0;
};

} // namespace

std::vector<uint8_t> compress(const std::vector<uint8_t>& data) {
    size_t size = data.size();
    // cost[i]: the fewest bits that code data[i..]; length[i], offset[i]: the
    // item that starts there, length 1 a literal.
    std::vector<uint64_t> cost(size + 1, 0);
    std::vector<unsigned> length(size, 1), offset(size, 0);
    // run[d]: how many bytes from i on equal those d bytes back.
    std::vector<unsigned> run(std::min<size_t>(size, max_offset) + 1, 0);
    for (size_t i = size; i-- > 0;) {
        cost[i] = cost[i + 1] + literal_cost;
        unsigned longest = 1;
        unsigned reach = static_cast<unsigned>(std::min<size_t>(i, max_offset));
        for (unsigned d = 1; d <= reach; ++d) {
            run[d] = data[i] == data[i - d] ? run[d] + 1 : 0;
            // A nearer offset costs no more, so a farther one only pays for
            // lengths beyond the nearer ones'.
            unsigned reachable = std::min(run[d], max_length);
            for (unsigned n = longest + 1; n <= reachable; ++n) {
                uint64_t candidate = cost[i + n] + match_cost(d, n);
                if (candidate < cost[i]) {
                    cost[i] = candidate;
                    length[i] = n;
                    offset[i] = d;
                }
            }
            longest = std::max(longest, reachable);
        }
    }
    StreamWriter writer;
    for (size_t i = 0; i < size; i += length[i]) {
        if (length[i] == 1) {
            writer.bit(false);
            writer.byte(data[i]);
        } else {
            writer.match(offset[i]);
            writer.gamma(length[i] - 1);
        }
    }
    writer.match(0);
    return writer.take();
}

std::optional<std::vector<uint8_t>> decompress(const std::vector<uint8_t>& stream) {
    StreamReader reader(stream);
    std::vector<uint8_t> data;
    for (;;) {
        bool is_match = false;
        if (!reader.bit(is_match))
            return std::nullopt;
        if (!is_match) {
            uint8_t byte = 0;
            if (!reader.byte(byte))
                return std::nullopt;
            data.push_back(byte);
            continue;
        }
        unsigned offset = 0, length = 0;
        if (!reader.gamma(offset) || offset > 0x10000 >> offset_low_bits)
            return std::nullopt;
        --offset;
        for (unsigned n = 0; n < offset_low_bits; ++n) {
            bool low = false;
            if (!reader.bit(low))
                return std::nullopt;
            offset = offset * 2 + low;
        }
        if (offset == 0)
            break;
        if (!reader.gamma(length) || length == 0xFFFF || offset > data.size())
            return std::nullopt;
        for (unsigned n = 0; n <= length; ++n)
            data.push_back(data[data.size() - offset]);
    }
    if (!reader.at_end())
        return std::nullopt;
    return data;
}

} // namespace lz
