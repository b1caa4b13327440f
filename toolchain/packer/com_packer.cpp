// com_packer STUB IMAGE OUTPUT: writes a packed .COM program from the flat image
// that is loaded at 100h: the image's memory check as it stands, the unpacking
// stub, then the rest of the image compressed. It places the stub's copy above
// the image, makes the check ask for the memory that the unpacking takes, and
// decodes what it wrote before it writes the file.
#include "toolchain/packer/lz_codec.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr unsigned load_address = 0x100;
constexpr unsigned segment_size = 0x10000;
// The stack that the stub uses at the top of its memory: the zero word that
// DOS pushes, the decoder's return address and one call.
constexpr unsigned stub_stack = 6;

using Bytes = std::vector<uint8_t>;

unsigned word_at(const Bytes& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

void set_word(Bytes& bytes, size_t at, unsigned word) {
    bytes[at] = static_cast<uint8_t>(word);
    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
}

// The image starts with its memory check, as the runtime's start has it:
//   mov ax, cs / add ax, paragraphs / cmp ax, [2] / jbe past the refusal
// The check and the refusal behind it, up to where the jbe goes forward to,
// stay unpacked.
struct MemoryCheck {
    size_t size;         // the bytes up to where the jbe goes
    unsigned paragraphs; // the memory the image asks for
};

constexpr size_t paragraphs_at = 3;

std::optional<MemoryCheck> read_memory_check(const Bytes& image) {
    static const uint8_t mov_ax_cs[] = {0x8C, 0xC8};
    static const uint8_t cmp_ax_memory_top[] = {0x3B, 0x06, 0x02, 0x00};
    constexpr uint8_t add_ax = 0x05, jbe = 0x76;
    if (image.size() < 11 || !std::equal(mov_ax_cs, mov_ax_cs + 2, image.begin()) ||
        image[2] != add_ax || !std::equal(cmp_ax_memory_top, cmp_ax_memory_top + 4, &image[5]) ||
        image[9] != jbe || image[10] >= 0x80)
        return std::nullopt;
    MemoryCheck check{11u + image[10], word_at(image, paragraphs_at)};
    if (check.size > image.size())
        return std::nullopt;
    return check;
}

// The stub starts with mov cx, words / mov di, copy / mov si, decoder, and its
// decoder with mov si, stream / mov di, image, the addresses as if the stub
// were loaded at 100h and copied to 0.
struct StubLayout {
    size_t decoder; // the decoder's offset in the stub
};

constexpr uint8_t mov_cx = 0xB9, mov_di = 0xBF, mov_si = 0xBE;
constexpr size_t words_at = 1, copy_at = 4, decoder_at = 7;

std::optional<StubLayout> read_stub_layout(const Bytes& stub) {
    if (stub.size() < 9 || stub[0] != mov_cx || stub[3] != mov_di || stub[6] != mov_si)
        return std::nullopt;
    unsigned decoder = word_at(stub, decoder_at);
    if (decoder < load_address + 9 || decoder + 6 > load_address + stub.size())
        return std::nullopt;
    StubLayout layout{decoder - load_address};
    if (stub[layout.decoder] != mov_si || stub[layout.decoder + 3] != mov_di)
        return std::nullopt;
    return layout;
}

std::optional<Bytes> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes{std::istreambuf_iterator<char>(in), {}};
}

int fail(const std::string& message) {
    std::fprintf(stderr, "com_packer: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return fail("usage: com_packer STUB IMAGE OUTPUT");
    std::optional<Bytes> stub = read_file(argv[1]);
    std::optional<Bytes> image = read_file(argv[2]);
    if (!stub || !image)
        return fail(std::string("cannot read ") + (stub ? argv[2] : argv[1]));
    std::optional<StubLayout> layout = read_stub_layout(*stub);
    if (!layout)
        return fail(std::string(argv[1]) + " does not start as an unpacking stub");
    std::optional<MemoryCheck> check = read_memory_check(*image);
    if (!check)
        return fail(std::string(argv[2]) + " does not start with a memory check");

    Bytes rest(image->begin() + static_cast<long>(check->size), image->end());
    Bytes packed = lz::compress(rest);
    Bytes program(image->begin(), image->begin() + static_cast<long>(check->size));
    program.insert(program.end(), stub->begin(), stub->end());
    program.insert(program.end(), packed.begin(), packed.end());

    // The decoder and the packed bytes go in whole words (the last may take
    // one byte beyond the file) to the first even address above both the
    // image and the file, so that neither the copy nor the decoding overlaps.
    size_t stub_at = check->size;
    size_t decoder = stub_at + layout->decoder;
    size_t words = (program.size() - decoder + 1) / 2;
    size_t copy = (load_address + std::max(image->size(), program.size()) + 1) & ~size_t{1};
    size_t end = copy + 2 * words + stub_stack;
    if (end > segment_size)
        return fail(std::string(argv[2]) + " (" + std::to_string(image->size()) +
                    " bytes) is too large: unpacking it takes " + std::to_string(end) +
                    " bytes of its segment");
    set_word(program, stub_at + words_at, static_cast<unsigned>(words));
    set_word(program, stub_at + copy_at, static_cast<unsigned>(copy));
    set_word(program, stub_at + decoder_at, static_cast<unsigned>(load_address + decoder));
    set_word(program, decoder + 1, static_cast<unsigned>(copy + word_at(program, decoder + 1)));
    set_word(program, decoder + 4, static_cast<unsigned>(stub_at + word_at(program, decoder + 4)));
    unsigned paragraphs = static_cast<unsigned>((end + 15) / 16);
    set_word(program, paragraphs_at, std::max(check->paragraphs, paragraphs));

    Bytes written(program.begin() + static_cast<long>(stub_at + stub->size()), program.end());
    if (lz::decompress(written) != rest)
        return fail(std::string("the packed ") + argv[2] + " does not decode to the image");

    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(program.data()), static_cast<long>(program.size()));
    if (!out.flush()) {
        std::remove(argv[3]);
        return fail(std::string("cannot write ") + argv[3]);
    }
    return 0;
}
