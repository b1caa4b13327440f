// One table of command tails, split by the host build and by the DOS
// runtime's startup under the emulator: both must give the same arguments.
#include "simulator/cpu/com_emulator.h"
#include "simulator/dos/command_line.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>

namespace {
using Words = std::vector<std::string>;

struct Split {
    std::string tail;
    Words arguments;
};

const Split splits[] = {
    {"", {}},
    {" ", {}},
    {" \t \t", {}},
    {" a: c:\\floppy", {"a:", "c:\\floppy"}},
    {"a:", {"a:"}},
    {"\ta:\t\tc:\\dos\t", {"a:", "c:\\dos"}},
    {"   x   y   ", {"x", "y"}},
    {" a\rb", {"a\rb"}},                 // CR is no separator
    {std::string(" a:\0c:", 6), {"a:"}}, // a NUL ends the text
    {" " + std::string(125, 'x'), {std::string(125, 'x')}},
};

// The program prints each argument as "[argument]" and CR LF.
Words printed_arguments(const std::string& output) {
    Words arguments;
    for (size_t at = 0; at < output.size();) {
        size_t end = output.find("]\r\n", at);
        if (output[at] != '[' || end == std::string::npos)
            break;
        arguments.push_back(output.substr(at + 1, end - at - 1));
        at = end + 3;
    }
    return arguments;
}

TEST(CommandTail, HostAndDosStartupSplitAlike) {
    Bytes program = read_bytes(ECHO_ARGUMENTS);
    ASSERT_FALSE(program.empty());
    for (const Split& split : splits) {
        SCOPED_TRACE(testing::PrintToString(split.tail));
        EXPECT_EQ(split_command_tail(split.tail), split.arguments);
        DosMachine machine;
        ComRun run = run_com_program(machine, program, split.tail);
        EXPECT_EQ(run.fault, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(printed_arguments(run.output), split.arguments) << run.output;
    }
}

// A longer tail never reaches a program (the PSP holds 126 characters), but
// the host splits it as the DOS startup would.
TEST(CommandTail, OnlyTheFirst126CharactersCount) {
    std::string tail = " " + std::string(124, 'x') + "yz";
    EXPECT_EQ(split_command_tail(tail), Words{std::string(124, 'x') + "y"});
}
} // namespace
