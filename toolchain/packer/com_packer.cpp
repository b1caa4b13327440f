// com_packer STUB IMAGE OUTPUT: writes a packed .COM program, the unpacking stub
// and then the compressed image, from the flat image that is loaded at 100h.
// It decodes what it wrote and checks that the stub's copy of itself, the
// decoded image and the stack keep out of each other's way.
#include "toolchain/packer/lz_codec.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr unsigned load_address = 0x100;
// The stub's few words of stack sit just below SP = FFFEh.
constexpr unsigned stack_floor = 0xFF00;

// The stub starts with mov $words, %cx; mov $high, %di; mov $source, %si: it
// copies that many words from source, the decoder and the packed image, to high.
struct StubLayout {
    unsigned high;
    unsigned source;
};

constexpr uint8_t mov_cx = 0xB9, mov_di = 0xBF, mov_si = 0xBE;

unsigned word_at(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

std::optional<StubLayout> read_stub_layout(const std::vector<uint8_t>& stub) {
    if (stub.size() < 9 || stub[0] != mov_cx || stub[3] != mov_di || stub[6] != mov_si)
        return std::nullopt;
    StubLayout layout{word_at(stub, 4), word_at(stub, 7)};
    if (layout.source < load_address + 9 || layout.source > load_address + stub.size())
        return std::nullopt;
    return layout;
}

std::optional<std::vector<uint8_t>> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}};
}

int fail(const std::string& message) {
    std::fprintf(stderr, "com_packer: %s\n", message.c_str());
    return 1;
}

std::string hex(unsigned address) {
    char text[8];
    std::snprintf(text, sizeof text, "%04Xh", address);
    return text;
}

// Where the packed program would overlap itself in the segment, or nothing.
std::optional<std::string> layout_fault(const StubLayout& layout, size_t image_size,
                                        size_t file_size, size_t count) {
    if (load_address + file_size > layout.high)
        return "the packed program reaches " + hex(layout.high) + ", where its stub copies to";
    if (load_address + image_size > layout.high)
        return "the image reaches " + hex(layout.high) + ", where its stub decodes from";
    if (layout.high + count > stack_floor)
        return "the decoder and packed image reach " + hex(stack_floor) + ", the stack";
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return fail("usage: com_packer STUB IMAGE OUTPUT");
    std::optional<std::vector<uint8_t>> stub = read_file(argv[1]);
    std::optional<std::vector<uint8_t>> image = read_file(argv[2]);
    if (!stub || !image)
        return fail(std::string("cannot read ") + (stub ? argv[2] : argv[1]));
    std::optional<StubLayout> layout = read_stub_layout(*stub);
    if (!layout)
        return fail(std::string(argv[1]) + " does not start as an unpacking stub");

    std::vector<uint8_t> program = *stub;
    std::vector<uint8_t> packed = lz::compress(*image);
    program.insert(program.end(), packed.begin(), packed.end());
    // Whole words: the last may take one byte beyond the file.
    size_t words = (program.size() - (layout->source - load_address) + 1) / 2;
    size_t count = 2 * words;
    if (std::optional<std::string> fault =
            layout_fault(*layout, image->size(), program.size(), count))
        return fail(std::string(argv[2]) + " (" + std::to_string(image->size()) +
                    " bytes) is too large: " + *fault);
    program[1] = static_cast<uint8_t>(words);
    program[2] = static_cast<uint8_t>(words >> 8);

    std::vector<uint8_t> written(program.begin() + static_cast<long>(stub->size()), program.end());
    if (lz::decompress(written) != image)
        return fail(std::string("the packed ") + argv[2] + " does not decode to the image");

    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(program.data()), static_cast<long>(program.size()));
    if (!out.flush()) {
        std::remove(argv[3]);
        return fail(std::string("cannot write ") + argv[3]);
    }
    return 0;
}
