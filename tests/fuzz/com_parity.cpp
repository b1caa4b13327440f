#include "com_parity.h"
#include "simulator/cpu/com_emulator.h"
#include "simulator/dos/command_line.h"
#include "table_check.h"
#include "tests/test_files.h"

#include <cstdio>
#include <cstdlib>

namespace {
constexpr uint32_t sample_mask = 63;

const std::vector<uint8_t>& program(Tool tool) {
    static const std::vector<uint8_t> join = read_bytes(com_programs_directory() + "/GRAFTDRV.COM");
    static const std::vector<uint8_t> subst =
        read_bytes(com_programs_directory() + "/ALIASDRV.COM");
    return tool == Tool::Join ? join : subst;
}

// The text a program writes turns each newline into CR LF.
std::string without_carriage_returns(const std::string& output) {
    std::string text;
    for (size_t i = 0; i < output.size(); ++i)
        if (!(output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n'))
            text += output[i];
    return text;
}

std::string quoted(const std::string& text) {
    std::string shown = "\"";
    for (unsigned char c : text) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
        shown += escaped;
    }
    return shown + "\"";
}
} // namespace

std::string com_programs_directory() {
    const char* directory = std::getenv("DRIVETOOLS_COM_DIR");
    return directory != nullptr ? directory : DEFAULT_COM_DIR;
}

bool com_programs_present() {
    return !program(Tool::Join).empty() && !program(Tool::Subst).empty();
}

bool com_sampled(const uint8_t* data, size_t size) {
    if (std::getenv("DRIVETOOLS_COM_EVERY_INPUT") != nullptr)
        return com_programs_present();
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return (hash & sample_mask) == 0 && com_programs_present();
}

std::string com_fault(const FuzzCase& fuzz_case, const DosMachine& before, const ToolRun& host_run,
                      const DosMachine& host_after) {
    DosMachine machine = before;
    ComRun run =
        run_com_program(machine, program(fuzz_case.tool), command_tail(fuzz_case.arguments));
    if (!run.fault.empty())
        return "the .COM run stopped: " + run.fault;
    std::string output = without_carriage_returns(run.output);
    if (output != host_run.output)
        return "output " + quoted(output) + " from the .COM, " + quoted(host_run.output) +
               " from the host";
    if (run.status != host_run.status)
        return "status " + std::to_string(run.status) + " from the .COM, " +
               std::to_string(host_run.status) + " from the host";
    if (machine.current_drive != host_after.current_drive)
        return "the current drive differs";
    for (uint32_t address = 0; address < DosMachine::memory_size; ++address)
        if (machine.memory[address] != host_after.memory[address])
            return describe_address(before, address) + " holds " +
                   std::to_string(machine.memory[address]) + " after the .COM, " +
                   std::to_string(host_after.memory[address]) + " after the host";
    return "";
}
