// The codec of the packed DOS programs: round trips over the inputs at the
// edges of the format, the exact bytes of one stream, and the streams the
// decoder refuses.
#include "toolchain/packer/lz_codec.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {
Bytes joined(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct RoundTrip {
    const char* name;
    Bytes data;
};

std::vector<RoundTrip> round_trips() {
    Bytes block = random_bytes(64, 1);
    // The block again exactly max_offset bytes behind its start.
    Bytes far_repeat = joined(joined(block, random_bytes(lz::max_offset - block.size(), 2)), block);
    Bytes pairs(2 * lz::max_length + 1);
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = i % 2 ? 0x55 : 0xAA;
    Bytes text;
    for (const char* word : {"graftdrv ", "aliasdrv ", "c:\\floppy ", "a: ", "/d "})
        for (int i = 0; i < 40; ++i)
            text.insert(text.end(), word, word + std::char_traits<char>::length(word) - i % 3);
    return {
        {"Empty", {}},
        {"OneByte", {0x5A}},
        {"TwoBytes", {0x00, 0x00}},
        {"LongRun", Bytes(3 * lz::max_length + 7, 0)},
        {"RepeatedPair", pairs},
        {"FarRepeat", far_repeat},
        {"Random", random_bytes(3000, 3)},
        {"Text", text},
    };
}

class LzRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(LzRoundTrip, DecodesToTheInput) {
    const Bytes& data = GetParam().data;
    Bytes stream = lz::compress(data);
    EXPECT_EQ(lz::decompress(stream), data);
    // No more than nine bits a byte and ten for the end, the bits in whole words.
    EXPECT_LE(stream.size(), (data.size() * 9 + 10 + 15) / 8);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LzRoundTrip, testing::ValuesIn(round_trips()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LzCodec, RepeatsAtTheFarthestOffsetAndTheLongestLength) {
    Bytes block = random_bytes(64, 1);
    Bytes filler = random_bytes(lz::max_offset - block.size(), 2);
    Bytes far = joined(joined(block, filler), block);
    Bytes unrelated = joined(joined(block, filler), random_bytes(block.size(), 4));
    EXPECT_LT(lz::compress(far).size() + block.size() / 2, lz::compress(unrelated).size());
    // One literal, then matches of the longest length only.
    EXPECT_LE(lz::compress(Bytes(1 + 4 * lz::max_length, 7)).size(), 16u);
}

TEST(LzCodec, WritesTheFormatsBytes) {
    // Bits 0 (a run), gamma(1) 1, the byte; then a match without its bit:
    // offset byte 1, length gamma(2) 001; then the end: 1, offset byte 0. The
    // bytes stand where the decoder reads them, behind the first word of bits.
    Bytes stream = lz::compress({'a', 'a', 'a', 'a'});
    EXPECT_EQ(stream, (Bytes{0x00, 0x4C, 'a', 0x01, 0x00}));
    // An offset from F0h on takes two bytes: 102h as F1h 02h, then the end.
    Bytes far = random_bytes(0x102, 5);
    far.insert(far.end(), far.begin(), far.begin() + 4);
    Bytes far_stream = lz::compress(far);
    EXPECT_EQ(Bytes(far_stream.end() - 3, far_stream.end()), (Bytes{0xF1, 0x02, 0x00}));
}

TEST(LzCodec, RefusesMalformedStreams) {
    Bytes stream = lz::compress({'a', 'a', 'a', 'a'});
    for (size_t size = 0; size < stream.size(); ++size)
        EXPECT_EQ(lz::decompress(Bytes(stream.begin(), stream.begin() + size)), std::nullopt)
            << "cut to " << size << " bytes";
    EXPECT_EQ(lz::decompress(joined(stream, {0})), std::nullopt) << "a byte behind the end";
    // A match of offset 1 before any byte: 1, offset byte 1, length gamma(1),
    // then the end: 1, offset byte 0.
    EXPECT_EQ(lz::decompress({0x00, 0xE0, 0x01, 0x00}), std::nullopt) << "a reach before the start";
}

TEST(LzCodec, DecodesTheProgramImages) {
    for (const char* name : {"GRAFTDRV", "ALIASDRV"}) {
        Bytes image = read_bytes(std::string(DOS_PROGRAM_DIR) + "/" + name + ".BIN");
        ASSERT_FALSE(image.empty()) << "no image " << name;
        EXPECT_EQ(lz::decompress(lz::compress(image)), image) << name;
    }
}
} // namespace
