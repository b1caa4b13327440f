// The packer and its stub together: packed programs whose data sit at the
// edges of the format run under the emulator and write that data back, their
// memory check asks for what unpacking takes, and images that cannot be
// unpacked are refused.
#include "simulator/cpu/com_emulator.h"
#include "tests/scratch_directory.h"
#include "tests/test_files.h"
#include "toolchain/packer/lz_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {
uint8_t low(unsigned word) {
    return static_cast<uint8_t>(word);
}
uint8_t high(unsigned word) {
    return static_cast<uint8_t>(word >> 8);
}

// The memory check that an image starts with, as the runtime's start has it:
// mov ax, cs; add ax, paragraphs; cmp ax, [2]; jbe past mov ax, 4C01h; int 21h.
Bytes memory_check(unsigned paragraphs) {
    return {0x8C,
            0xC8,
            0x05,
            low(paragraphs),
            high(paragraphs),
            0x3B,
            0x06,
            0x02,
            0x00,
            0x76,
            0x05,
            0xB8,
            0x01,
            0x4C,
            0xCD,
            0x21};
}

// An image that writes the data behind its code to standard output and exits.
Bytes writing_image(const Bytes& data, unsigned paragraphs = 0) {
    Bytes image = memory_check(paragraphs);
    unsigned data_address = 0x100 + static_cast<unsigned>(image.size()) + 19;
    Bytes code = {0xB8, 0x00, 0x40,                            // mov $0x4000, %ax
                  0xBB, 0x01, 0x00,                            // mov $1, %bx
                  0xB9, low(data.size()), high(data.size()),   // mov $size, %cx
                  0xBA, low(data_address), high(data_address), // mov $data, %dx
                  0xCD, 0x21,                                  // int $0x21
                  0xB8, 0x00, 0x4C,                            // mov $0x4C00, %ax
                  0xCD, 0x21};                                 // int $0x21
    // Appended by resize and copy: g++ 12 at -O2 takes an insert of a list
    // here for a write out of bounds (-Warray-bounds), which it is not.
    size_t start = image.size();
    image.resize(start + code.size() + data.size());
    std::copy(code.begin(), code.end(), image.begin() + start);
    std::copy(data.begin(), data.end(), image.begin() + start + code.size());
    return image;
}

// The paragraphs that a program's memory check asks for.
unsigned asked_paragraphs(const Bytes& program) {
    return program[3] | program[4] << 8;
}

struct Packed {
    int status;
    Bytes program;
    std::string errors;
};

class ComPackerTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(scratch.path(), ""); }

    Packed pack(const Bytes& image) {
        std::string image_path = directory + "/IMAGE.BIN";
        std::string program_path = directory + "/PROGRAM.COM";
        std::string errors_path = directory + "/errors";
        std::ofstream(image_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<long>(image.size()));
        std::string command = std::string(COM_PACKER) + " " + UNPACK_STUB + " " + image_path + " " +
                              program_path + " 2>" + errors_path;
        int status = std::system(command.c_str());
        return {WEXITSTATUS(status), read_bytes(program_path), read_text(errors_path)};
    }

    ScratchDirectory scratch{"com_packer"};
    const std::string& directory = scratch.path();
};

TEST_F(ComPackerTest, PackedProgramsUnpackAndRun) {
    Bytes far_repeat = random_bytes(lz::max_offset + 64, 1);
    std::copy(far_repeat.begin(), far_repeat.begin() + 64, far_repeat.end() - 64);
    Bytes runs(5 * lz::max_length, 0);
    std::fill(runs.begin() + lz::max_length, runs.end(), 0xE5);
    Bytes text;
    for (int i = 0; i < 300; ++i)
        for (char c : std::string("C:\\FLOPPY A: /D ").substr(static_cast<size_t>(i % 7)))
            text.push_back(static_cast<uint8_t>(c));
    const std::pair<const char*, Bytes> payloads[] = {
        {"nothing", {}},     {"a far repeat", far_repeat},
        {"long runs", runs}, {"random bytes", random_bytes(3000, 2)},
        {"text", text},
    };
    for (const auto& [name, data] : payloads) {
        Bytes image = writing_image(data);
        Packed packed = pack(image);
        ASSERT_EQ(packed.status, 0) << name << ": " << packed.errors;
        EXPECT_EQ(packed.errors, "") << name;
        DosMachine machine;
        ComRun run = run_com_program(machine, packed.program, {});
        EXPECT_EQ(run.fault, "") << name;
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(run.output, std::string(data.begin(), data.end())) << name;
    }
}

// The check asks for the memory that unpacking takes, or the image's own
// when that is more: in a block of one paragraph less the program exits
// with 1 before it writes anything, which the emulator's guards would stop.
TEST_F(ComPackerTest, MemoryCheckAsksForWhatUnpackingTakes) {
    const Bytes data = random_bytes(1000, 4);
    for (unsigned own : {0u, 0x800u}) {
        SCOPED_TRACE(own);
        Packed packed = pack(writing_image(data, own));
        ASSERT_EQ(packed.status, 0) << packed.errors;
        unsigned paragraphs = asked_paragraphs(packed.program);
        if (own != 0)
            EXPECT_EQ(paragraphs, own);
        else
            EXPECT_LT(paragraphs * 16, 0x100 + 2 * packed.program.size() + 64);
        DosMachine machine;
        const std::vector<uint8_t> before = machine.memory;
        ComRun refused =
            run_com_program(machine, packed.program, {}, {}, static_cast<uint16_t>(paragraphs - 1));
        EXPECT_EQ(refused.fault, "");
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.output, "");
        EXPECT_TRUE(machine.memory == before);
        ComRun run =
            run_com_program(machine, packed.program, {}, {}, static_cast<uint16_t>(paragraphs));
        EXPECT_EQ(run.fault, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, std::string(data.begin(), data.end()));
    }
}

TEST_F(ComPackerTest, RefusesImagesItCannotUnpack) {
    Bytes unchecked = writing_image({});
    unchecked[9] = 0x77; // ja in place of jbe
    const std::pair<Bytes, std::string> cases[] = {
        {writing_image(Bytes(0xFEC0, 0)),
         " (65251 bytes) is too large: unpacking it takes at least 65616 bytes of its segment\n"},
        {unchecked, " does not start with a memory check\n"},
    };
    for (const auto& [image, reason] : cases) {
        Packed packed = pack(image);
        EXPECT_EQ(packed.status, 1);
        EXPECT_EQ(packed.errors, "com_packer: " + directory + "/IMAGE.BIN" + reason);
        EXPECT_FALSE(std::filesystem::exists(directory + "/PROGRAM.COM"));
    }
}
} // namespace
