// The codec of the packed DOS programs: round trips over the inputs at the
// edges of the format, the exact bytes of one stream, the streams the decoder
// refuses, and the lead that decoding in place takes.
#include "tests/test_files.h"
#include "toolchain/packer/lz_codec.h"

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
    // Bits 0 (a run), gamma(1) 1, the byte; then a match without its bit: the
    // offset's high part gamma(0 + 1) 1, its byte 1 << 1 with the first bit of
    // the length's gamma(2) 001, the rest 01; then the end: 1, gamma(1) 1, the
    // byte 0. The bytes stand where the decoder reads them, behind the first
    // word of bits.
    Bytes stream = lz::compress({'a', 'a', 'a', 'a'});
    EXPECT_EQ(stream, (Bytes{0x00, 0x6E, 'a', 0x02, 0x00}));
    // An offset from 128 on: 130 after a run of 130, 0 gamma(130), which fills
    // the first word; the match's bits take a second word behind the literals:
    // gamma(1 + 1) 001, then the byte (130 & 7Fh) << 1 with the length's first
    // bit 0, the rest 01; then the end: 1, 1, 0.
    Bytes far;
    for (unsigned i = 0; i < 130; ++i)
        far.push_back(static_cast<uint8_t>(i));
    far.insert(far.end(), {0, 1, 2});
    Bytes far_stream = lz::compress(far);
    ASSERT_EQ(far_stream.size(), 2 + 130 + 4u);
    EXPECT_EQ(Bytes(far_stream.begin(), far_stream.begin() + 2), (Bytes{0x09, 0x00}));
    EXPECT_EQ(Bytes(far_stream.end() - 4, far_stream.end()), (Bytes{0x00, 0x2E, 0x04, 0x00}));
}

TEST(LzCodec, RefusesMalformedStreams) {
    Bytes stream = lz::compress({'a', 'a', 'a', 'a'});
    for (size_t size = 0; size < stream.size(); ++size)
        EXPECT_EQ(lz::decompress(Bytes(stream.begin(), stream.begin() + size)), std::nullopt)
            << "cut to " << size << " bytes";
    EXPECT_EQ(lz::decompress(joined(stream, {0})), std::nullopt) << "a byte behind the end";
    // A match of offset 1 before any byte: 1, gamma(1) 1, the byte 1 << 1 with
    // the length's gamma(1) 1; then the end: 1, gamma(1) 1, the byte 0.
    EXPECT_EQ(lz::decompress({0x00, 0xF0, 0x03, 0x00}), std::nullopt) << "a reach before the start";
}

TEST(LzCodec, MeasuresTheLeadOfADecodingInPlace) {
    // A literal is read before it is written: no lead.
    EXPECT_EQ(lz::in_place_lead(lz::compress({'a', 'b', 'c'})), 0u);
    // 'a', then a match of nine at offset 1: its byte is the fourth read,
    // behind the word of bits and the literal, and its last write the tenth
    // byte, so the stream starts six bytes ahead of the data.
    Bytes stream = lz::compress(Bytes(10, 'a'));
    ASSERT_EQ(stream, (Bytes{0xE0, 0x60, 'a', 0x02, 0x00}));
    EXPECT_EQ(lz::in_place_lead(stream), 6u);
    EXPECT_EQ(lz::in_place_lead(Bytes(stream.begin(), stream.end() - 1)), std::nullopt);
}

TEST(LzCodec, DecodesTheProgramImages) {
    for (const char* name : {"GRAFTDRV", "ALIASDRV"}) {
        Bytes image = read_bytes(std::string(DOS_PROGRAM_DIR) + "/" + name + ".BIN");
        ASSERT_FALSE(image.empty()) << "no image " << name;
        EXPECT_EQ(lz::decompress(lz::compress(image)), image) << name;
    }
}
} // namespace
