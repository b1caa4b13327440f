// com_packer STUB IMAGE OUTPUT: writes a packed .COM program from the flat image
// that is loaded at 100h: the image's memory check as it stands, the unpacking
// stub's copy code, the tail of the rest of the image compressed, the stub's
// decoder, then the compressed stream's head. It cuts the stream so that the
// decoding in place never writes where the stream is still to be read, makes
// the check ask for the memory that the unpacking takes, and decodes what it
// wrote before it writes the file.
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
// DOS pushes, the image's address for the decoder's last return and one
// return address of the gamma routine.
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

// The stub starts with its copy code, as if loaded at 100h:
//   mov cx, words / mov di, copy / mov si, tail / cld / rep movsw /
//   mov di, image / push di / mov bp, into the decoder / stc / jmp near into
//   the decoder
// and the decoder follows it.
constexpr uint8_t mov_cx = 0xB9, mov_di = 0xBF, mov_si = 0xBE, mov_bp = 0xBD, jmp_near = 0xE9;
constexpr size_t words_at = 1, copy_at = 4, tail_at = 7, image_at = 13, address_at = 17,
                 copy_code_size = 23;

bool is_unpacking_stub(const Bytes& stub) {
    return stub.size() > copy_code_size && stub[0] == mov_cx && stub[3] == mov_di &&
           stub[6] == mov_si && stub[image_at - 1] == mov_di && stub[address_at - 1] == mov_bp &&
           stub[copy_code_size - 3] == jmp_near &&
           word_at(stub, tail_at) == load_address + copy_code_size;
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
    if (!is_unpacking_stub(*stub))
        return fail(std::string(argv[1]) + " does not start as an unpacking stub");
    std::optional<MemoryCheck> check = read_memory_check(*image);
    if (!check)
        return fail(std::string(argv[2]) + " does not start with a memory check");

    Bytes copy_code(stub->begin(), stub->begin() + copy_code_size);
    Bytes decoder(stub->begin() + copy_code_size, stub->end());
    size_t image_end = load_address + image->size();
    auto too_large = [&](const char* takes, size_t end) {
        return fail(std::string(argv[2]) + " (" + std::to_string(image->size()) +
                    " bytes) is too large: unpacking it takes " + takes + std::to_string(end) +
                    " bytes of its segment");
    };
    // The decoder's copy goes above the image.
    if (image_end + decoder.size() + stub_stack > segment_size)
        return too_large("at least ", image_end + decoder.size() + stub_stack);

    Bytes rest(image->begin() + static_cast<long>(check->size), image->end());
    Bytes packed = lz::compress(rest);
    std::optional<size_t> lead = lz::in_place_lead(packed);
    if (!lead)
        return fail(std::string("the packed ") + argv[2] + " does not decode");

    // The tail goes behind the head, to the end of the file, and the decoder
    // above it. The head starts at least the lead ahead of the image's rest,
    // and the decoder's copy lies above the image; where the stream is too
    // short for both, padding behind the decoder, copied with it, makes up
    // for it. What is copied is whole words, so that SI stops at the head.
    size_t stub_at = check->size;
    size_t rest_at = load_address + stub_at;
    size_t ahead = copy_code.size() + decoder.size();
    size_t least = std::max(*lead, rest.size() - std::min(rest.size(), packed.size()));
    least = least > ahead ? least - ahead : 0;
    size_t tail = std::min(packed.size(), least);
    size_t padding = least - tail;
    if ((tail + decoder.size() + padding) % 2 != 0)
        ++(tail < packed.size() ? tail : padding);
    size_t head = packed.size() - tail;
    size_t words = (tail + decoder.size() + padding) / 2;
    size_t copy = rest_at + ahead + padding + packed.size();
    size_t end = copy + 2 * words + stub_stack;
    if (end > segment_size)
        return too_large("", end);

    Bytes program(image->begin(), image->begin() + static_cast<long>(stub_at));
    program.insert(program.end(), copy_code.begin(), copy_code.end());
    program.insert(program.end(), packed.begin() + static_cast<long>(head), packed.end());
    program.insert(program.end(), decoder.begin(), decoder.end());
    program.insert(program.end(), padding, 0);
    program.insert(program.end(), packed.begin(), packed.begin() + static_cast<long>(head));
    size_t decoder_copy = copy + tail;
    set_word(program, stub_at + words_at, static_cast<unsigned>(words));
    set_word(program, stub_at + copy_at, static_cast<unsigned>(copy));
    set_word(program, stub_at + tail_at, static_cast<unsigned>(rest_at + copy_code.size()));
    set_word(program, stub_at + image_at, static_cast<unsigned>(rest_at));
    size_t address = stub_at + address_at;
    set_word(program, address,
             static_cast<unsigned>(word_at(program, address) + decoder_copy -
                                   (load_address + copy_code.size())));
    size_t jump_at = stub_at + copy_code.size() - 2;
    set_word(program, jump_at,
             static_cast<unsigned>(word_at(program, jump_at) + decoder_copy -
                                   (rest_at + copy_code.size())));
    unsigned paragraphs = static_cast<unsigned>((end + 15) / 16);
    set_word(program, paragraphs_at, std::max(check->paragraphs, paragraphs));

    Bytes written(program.end() - static_cast<long>(head), program.end());
    auto tail_in_file = program.begin() + static_cast<long>(stub_at + copy_code.size());
    written.insert(written.end(), tail_in_file, tail_in_file + static_cast<long>(tail));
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
