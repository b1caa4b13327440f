// The packer and its stub together: packed programs whose data sit at the
// edges of the format run under the emulator and write that data back, and
// images too large for the segment are refused.
#include "toolchain/packer/lz_codec.h"
#include "simulator/cpu/com_emulator.h"
#include "tests/scratch_directory.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {
// An image that writes the data behind its code to standard output and exits.
Bytes writing_image(const Bytes& data) {
    constexpr uint16_t code_size = 19;
    auto low = [](unsigned word) { return static_cast<uint8_t>(word); };
    auto high = [](unsigned word) { return static_cast<uint8_t>(word >> 8); };
    Bytes image = {0xB8,
                   0x00,
                   0x40, // mov $0x4000, %ax
                   0xBB,
                   0x01,
                   0x00, // mov $1, %bx
                   0xB9,
                   low(data.size()),
                   high(data.size()), // mov $size, %cx
                   0xBA,
                   low(0x100 + code_size),
                   high(0x100 + code_size), // mov $data, %dx
                   0xCD,
                   0x21, // int $0x21
                   0xB8,
                   0x00,
                   0x4C, // mov $0x4C00, %ax
                   0xCD,
                   0x21}; // int $0x21
    image.insert(image.end(), data.begin(), data.end());
    return image;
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

TEST_F(ComPackerTest, RefusesImagesTooLargeForTheSegment) {
    const std::pair<Bytes, std::string> cases[] = {
        {Bytes(0x8000 - 0x100 + 1, 0),
         " (32513 bytes) is too large: the image reaches 8000h, where its stub decodes from\n"},
        {random_bytes(0x7EC0, 3),
         " (32448 bytes) is too large: the packed program reaches 8000h, where its stub copies "
         "to\n"},
    };
    for (const auto& [image, reason] : cases) {
        Packed packed = pack(image);
        EXPECT_EQ(packed.status, 1);
        EXPECT_EQ(packed.errors, "com_packer: " + directory + "/IMAGE.BIN" + reason);
        EXPECT_FALSE(std::filesystem::exists(directory + "/PROGRAM.COM"));
    }
}
} // namespace
