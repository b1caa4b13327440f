// Runs every command case of the table against both builds of the tools, the
// host build in-process and the real .COM programs under the CPU emulator, and
// compares the whole output, the exit status and every byte of memory.
#include "simulator/cpu/com_emulator.h"
#include "simulator/dos/command_line.h"
#include "tests/test_files.h"
#include "tool_cases.h"

#include <gtest/gtest.h>

#include <algorithm>

void PrintTo(const ToolCase& tool_case, std::ostream* out) {
    *out << tool_case.name;
}

namespace {
std::vector<uint8_t> read_program(const std::string& tool) {
    std::optional<oracle::Tool> named = oracle::tool_named(tool);
    return named ? read_bytes(std::string(DOS_PROGRAM_DIR) + "/" + oracle::program_file(*named))
                 : Bytes{};
}

// DOS text output ends each line with CR LF; the host build writes LF alone.
std::string without_carriage_returns(const std::string& dos_text) {
    std::string text;
    for (size_t i = 0; i < dos_text.size(); ++i) {
        bool line_end = dos_text[i] == '\r' && i + 1 < dos_text.size() && dos_text[i + 1] == '\n';
        if (!line_end)
            text += dos_text[i];
    }
    return text;
}

ToolRun run_native(DosMachine& machine, const std::string& tool, const std::string& tail) {
    return run_native_tool(machine, native_entry(tool), tool, tail);
}

ToolRun run_com(DosMachine& machine, const std::string& tool, const std::string& tail) {
    std::vector<uint8_t> program = read_program(tool);
    EXPECT_FALSE(program.empty()) << "no .COM program for " << tool;
    ComRun run = run_com_program(machine, program, tail);
    EXPECT_EQ(run.fault, "");
    std::string text = without_carriage_returns(run.output);
    EXPECT_EQ(run.output.size() - text.size(), std::count(text.begin(), text.end(), '\n'))
        << "every line ends with CR LF";
    return ToolRun{text, run.status};
}

using ToolRunner = ToolRun (*)(DosMachine&, const std::string& tool, const std::string& tail);

// Both builds get the one command tail that DOS would hand the program.
void check_case(const ToolCase& tool_case, ToolRunner run_tool) {
    DosMachine machine;
    for (const std::string& step : tool_case.setup)
        apply_setup(machine, step);
    DosMachine expected = machine;
    for (const TableChange& change : tool_case.changes)
        apply_change(expected, change);

    ToolRun run = run_tool(machine, tool_case.tool, command_tail(tool_case.arguments));

    EXPECT_EQ(run.output, tool_case.output);
    EXPECT_EQ(run.status, tool_case.status);
    EXPECT_EQ(describe_differences(expected, machine), "");
}

class NativeBuild : public testing::TestWithParam<ToolCase> {};
class ComBuild : public testing::TestWithParam<ToolCase> {};

TEST_P(NativeBuild, GivesOutputStatusAndTableChanges) {
    check_case(GetParam(), run_native);
}
TEST_P(ComBuild, GivesOutputStatusAndTableChanges) {
    check_case(GetParam(), run_com);
}

std::string case_name(const testing::TestParamInfo<ToolCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, NativeBuild, testing::ValuesIn(tool_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Cases, ComBuild, testing::ValuesIn(tool_cases), case_name);
} // namespace
