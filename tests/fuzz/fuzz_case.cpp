#include "fuzz_case.h"
#include "simulator/dos/command_line.h"
#include "tests/machine_setup.h"

#include <algorithm>

namespace {
constexpr size_t header_size = 5;
constexpr size_t step_size = 4;
constexpr size_t most_steps = 12;
constexpr int most_drives = DosMachine::drive_letters;
constexpr int lowest_version = 3;
constexpr int versions = 5;
constexpr int most_dpbs = 8;

// A chain whose deepest directory has the longest full form DOS keeps, 66
// characters, so that arguments of 67 and 68 characters can still name it.
const char* const deep_directories[] = {
    "C:\\DEEP",
    "C:\\DEEP\\AAAAAAAA.AAA",
    "C:\\DEEP\\AAAAAAAA.AAA\\BBBBBBBB.BBB",
    "C:\\DEEP\\AAAAAAAA.AAA\\BBBBBBBB.BBB\\CCCCCCCC.CCC",
    "C:\\DEEP\\AAAAAAAA.AAA\\BBBBBBBB.BBB\\CCCCCCCC.CCC\\DDDDDDDD.DDD",
    "C:\\DEEP\\AAAAAAAA.AAA\\BBBBBBBB.BBB\\CCCCCCCC.CCC\\DDDDDDDD.DDD\\ABCDEF",
};

bool command_line_byte(uint8_t c) {
    return c != ' ' && c != '\t' && c != '\r';
}
} // namespace

const std::vector<std::string> setup_directories = {
    "C:\\DOS",       "C:\\DOS\\SUB", "C:\\FLOPPY", "C:\\DATA",
    "A:\\DOCS",      "D:\\BIN",      "C:\\",       "D:\\",
    "A:\\",          "E:\\",         "E:\\SUB",    "C:\\FLOPPY\\DOCS",
    "C:\\DATA\\BIN", "F:\\",         "Z:\\",       deep_directories[5],
};

std::optional<FuzzCase> decode_case(const uint8_t* data, size_t size) {
    if (size < header_size)
        return std::nullopt;
    FuzzCase fuzz_case;
    fuzz_case.tool = data[0] & 1 ? Tool::Subst : Tool::Join;
    fuzz_case.machine.last_drive = data[1] % (most_drives + 1);
    fuzz_case.machine.dpb_count = data[2] % most_dpbs;
    fuzz_case.machine.dos_version = lowest_version + data[3] % versions;
    size_t steps = data[4] % (most_steps + 1);
    size_t at = header_size;
    if (size < at + steps * step_size)
        return std::nullopt;
    for (size_t i = 0; i < steps; ++i, at += step_size) {
        uint8_t code = data[at] % SetupStep::codes;
        SetupStep step{std::min(static_cast<SetupStep::Kind>(code), SetupStep::EditTables),
                       data[at + 1], static_cast<uint16_t>(data[at + 2] | data[at + 3] << 8)};
        // An edit may reach the entries a LASTDRIVE beyond Z: gives.
        if (step.kind == SetupStep::EditTables) {
            step.edit = static_cast<TableEdit>(code - SetupStep::EditTables);
        } else {
            step.drive %= most_drives;
            step.value %= setup_directories.size();
        }
        fuzz_case.setup.push_back(step);
    }

    // The arguments follow, each ended by a NUL but the last; DOS splits the
    // command tail at blanks, so no argument is empty or holds one.
    size_t command_line = 0;
    if (at < size && data[size - 1] == 0)
        return std::nullopt; // a trailing separator would be a second encoding
    while (at < size) {
        std::string argument;
        while (at < size && data[at] != 0) {
            if (!command_line_byte(data[at]))
                return std::nullopt;
            argument += static_cast<char>(data[at++]);
        }
        if (at < size)
            ++at;
        if (argument.empty() || fuzz_case.arguments.size() == argument_limit)
            return std::nullopt;
        command_line += 1 + argument.size();
        if (command_line > command_line_limit)
            return std::nullopt;
        fuzz_case.arguments.push_back(argument);
    }
    return fuzz_case;
}

std::vector<uint8_t> encode_case(const FuzzCase& fuzz_case) {
    std::vector<uint8_t> bytes = {
        static_cast<uint8_t>(fuzz_case.tool == Tool::Subst),
        static_cast<uint8_t>(fuzz_case.machine.last_drive),
        static_cast<uint8_t>(fuzz_case.machine.dpb_count),
        static_cast<uint8_t>(fuzz_case.machine.dos_version - lowest_version),
        static_cast<uint8_t>(fuzz_case.setup.size()),
    };
    for (const SetupStep& step : fuzz_case.setup) {
        uint8_t code = step.kind == SetupStep::EditTables
                           ? static_cast<uint8_t>(step.kind + static_cast<uint8_t>(step.edit))
                           : step.kind;
        bytes.insert(bytes.end(), {code, step.drive, static_cast<uint8_t>(step.value),
                                   static_cast<uint8_t>(step.value >> 8)});
    }
    for (size_t i = 0; i < fuzz_case.arguments.size(); ++i) {
        if (i > 0)
            bytes.push_back(0);
        bytes.insert(bytes.end(), fuzz_case.arguments[i].begin(), fuzz_case.arguments[i].end());
    }
    return bytes;
}

DosMachine build_machine(const FuzzCase& fuzz_case) {
    DosMachine machine(fuzz_case.machine);
    for (const char* directory : deep_directories)
        machine.make_directory(directory);
    for (const SetupStep& step : fuzz_case.setup) {
        std::string drive{static_cast<char>('A' + step.drive), ':'};
        const std::string& directory = setup_directories[step.value % setup_directories.size()];
        switch (step.kind) {
        case SetupStep::Join:
        case SetupStep::Subst:
            run_native_tool(machine,
                            native_entry(step.kind == SetupStep::Join ? Tool::Join : Tool::Subst),
                            "setup", command_tail({drive, directory}));
            break;
        case SetupStep::Unjoin:
        case SetupStep::Unsubst:
            run_native_tool(machine,
                            native_entry(step.kind == SetupStep::Unjoin ? Tool::Join : Tool::Subst),
                            "setup", command_tail({drive, "/d"}));
            break;
        case SetupStep::ChangeDirectory:
            machine.change_directory(directory);
            break;
        case SetupStep::SelectDrive:
            machine.select_drive(step.drive);
            break;
        case SetupStep::EditTables:
            edit_tables(machine, step.edit, step.drive, step.value);
            break;
        }
    }
    return machine;
}
