// Runs every command case of the table against the tools and compares the
// whole output, the exit status and every byte of the machine's memory.
#include "tool_cases.h"

#include <gtest/gtest.h>

void PrintTo(const ToolCase& tool_case, std::ostream* out) {
    *out << tool_case.name;
}

namespace {
class ToolCaseTest : public testing::TestWithParam<ToolCase> {};

TEST_P(ToolCaseTest, GivesOutputStatusAndTableChanges) {
    const ToolCase& tool_case = GetParam();
    DosMachine machine;
    for (const std::string& step : tool_case.setup)
        apply_setup(machine, step);
    DosMachine expected = machine;
    for (const TableChange& change : tool_case.changes)
        apply_change(expected, change);

    ToolRun run =
        run_native_tool(machine, native_entry(tool_case.tool), tool_case.tool, tool_case.arguments);

    EXPECT_EQ(run.output, tool_case.output);
    EXPECT_EQ(run.status, tool_case.status);
    EXPECT_EQ(describe_differences(expected, machine), "");
}

INSTANTIATE_TEST_SUITE_P(Native, ToolCaseTest, testing::ValuesIn(tool_cases),
                         [](const testing::TestParamInfo<ToolCase>& info) {
                             return std::string(info.param.name);
                         });
} // namespace
