#include "allowed_output.h"
#include "core/drive_tables.h"
#include "tests/oracle/tool_output.h"

#include <algorithm>

namespace {
std::string expect(const std::string& what, const std::string& output, int status,
                   const std::string& text, int wanted_status) {
    if (output != text)
        return what + " expected, output differs";
    if (status != wanted_status)
        return what + " with status " + std::to_string(status);
    return "";
}
} // namespace

std::string output_fault(Tool tool, const Command& command, const DosMachine& before,
                         const std::string& output, int status) {
    if (status != 0 && status != 1)
        return "exit status " + std::to_string(status);
    switch (command.kind) {
    case Command::List:
        return expect("listing", output, status, oracle::listing(tool, before), 0);
    case Command::Usage:
        return expect("usage text", output, status, oracle::usage_text(tool), 1);
    case Command::Help:
        return expect("usage text", output, status, oracle::usage_text(tool), 0);
    case Command::Version:
        return expect("version message", output, status, oracle::version_message, 1);
    case Command::Attach:
    case Command::Detach:
        break;
    }
    if (output.empty())
        return status == 0 ? "" : "status 1 without a message";
    int join_count =
        before.read8(DosMachine::list_of_lists_address.plus(list_of_lists::join_count));
    std::vector<std::string> allowed = oracle::refusals(tool, command, join_count);
    if (std::find(allowed.begin(), allowed.end(), output) == allowed.end())
        return "output is none of the tool's messages";
    return status == 1 ? "" : "a message with status 0";
}
