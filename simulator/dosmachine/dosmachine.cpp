// dosmachine: keeps one simulated DOS machine in a state file and runs the
// tools against it, so that a change lasts until it is undone or reset.
#include "core/drive_tables.h"
#include "join/join_tool.h"
#include "machine_file.h"
#include "simulator/cpu/com_emulator.h"
#include "simulator/dos/command_line.h"
#include "simulator/dos/dos_names.h"
#include "simulator/dos/host_services.h"
#include "simulator/dos/reset_options.h"
#include "subst/subst_tool.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr int failure_status = 2;

using Words = std::vector<std::string>;

struct Failure {
    std::string message;
    bool with_usage;
};

[[noreturn]] void fail(const std::string& message) {
    throw Failure{message, false};
}

// For a command line that names no command dosmachine knows.
[[noreturn]] void fail_with_usage(const std::string& message) {
    throw Failure{message, true};
}

// A missing file means the default machine; anything unreadable is an error,
// and a corrupt file is left as it is.
DosMachine load_or_default(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (errno == ENOENT)
            return DosMachine{};
        fail("cannot read machine file " + file);
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::optional<DosMachine> machine = parse_machine(bytes.str());
    if (!machine)
        fail("machine file " + file + " is corrupt; run reset to start anew");
    return std::move(*machine);
}

void save(const std::string& file, const DosMachine& machine) {
    std::string temporary = file + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        std::string bytes = serialise_machine(machine);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            fail("cannot write machine file " + temporary);
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0)
        fail("cannot replace machine file " + file);
}

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

std::string hex2(unsigned value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

int show_machine(DosMachine& machine, const Words&) {
    char version[8];
    std::snprintf(version, sizeof version, "%u.%02u", unsigned{machine.dos_version},
                  unsigned{machine.dos_minor_version});
    std::cout << "DOS " << version << " (" << kernel_name(machine.kernel) << ", OEM "
              << hex2(machine.oem_number) << "h), ";
    if (machine.layout() == TableLayout::dos2) {
        std::cout << "no CDS array, current drive " << static_cast<char>('A' + machine.current_drive)
                  << ":\n";
        return 0;
    }
    std::cout << "LASTDRIVE " << static_cast<char>('A' + machine.last_drive() - 1)
              << ", current drive " << static_cast<char>('A' + machine.current_drive) << ":";
    if (machine.layout() != TableLayout::dos3_0)
        std::cout << ", join_count " << int{machine.join_count()};
    std::cout << "\n";
    for (int drive = 0; drive < machine.last_drive(); ++drive) {
        CdsEntry entry = *machine.entry(drive);
        std::string names;
        for (auto [bit, name] :
             {std::pair{CDS_PHYSICAL, "PHYSICAL"}, {CDS_JOIN, "JOIN"}, {CDS_SUBST, "SUBST"}})
            if (entry.flags & bit)
                names += std::string(" ") + name;
        std::string path = path_text(entry);
        path.resize(std::max<size_t>(path.size(), 20), ' ');
        std::cout << static_cast<char>('A' + drive) << ": path " << path << " flags "
                  << hex4(entry.flags) << names << "  root_offset " << entry.root_offset << "  dpb "
                  << hex4(entry.dpb.segment) << ":" << hex4(entry.dpb.offset) << "  start_cluster "
                  << hex4(entry.start_cluster);
        if (machine.not_ready[drive] != CriticalAnswer::none)
            std::cout << "  no medium, answered " << critical_answer_name(machine.not_ready[drive]);
        std::cout << "\n";
    }
    return 0;
}

int list_directory(DosMachine& machine, const Words& words) {
    const std::string& path = words[0];
    std::optional<std::vector<std::string>> names = machine.list_directory(path);
    if (!names)
        fail("path not found: " + path);
    std::cout << " Directory of " << machine.resolve(path)->full_form << "\n\n";
    for (const std::string& name : *names) {
        std::string padded = name;
        padded.resize(std::max<size_t>(padded.size(), 12), ' ');
        std::cout << padded << " <DIR>\n";
    }
    return 0;
}

std::string upper_case(std::string word) {
    for (char& c : word)
        c = ascii_upper(c);
    return word;
}

bool names_com_file(const std::string& word) {
    return word.size() >= 4 && upper_case(word.substr(word.size() - 4)) == ".COM";
}

// The file a .COM program's word names: the word as a path, or, for a bare
// name that is no file here, the program of that name in this build's dos/
// (GRAFTDRV.COM and ALIASDRV.COM, in any case, as DOS takes names).
std::filesystem::path com_file(const std::string& word) {
    std::filesystem::path path = word;
    if (std::filesystem::exists(path) || path.has_parent_path())
        return path;
    std::filesystem::path built = std::filesystem::path(DOS_PROGRAM_DIR) / upper_case(word);
    return std::filesystem::is_regular_file(built) ? built : path;
}

// A tool's name, in any case, runs the host build; a .COM file runs under the
// emulator. Either gets the one command tail that DOS would hand it.
int run_program(DosMachine& machine, const Words& words) {
    std::string tail = command_tail(std::vector<std::string>(words.begin() + 1, words.end()));
    if (!command_tail_fault(tail).empty())
        fail(command_tail_fault(tail));
    std::string name = upper_case(words[0]);
    ToolEntry entry = name == "GRAFTDRV"   ? graftdrv_main
                      : name == "ALIASDRV" ? aliasdrv_main
                                           : nullptr;
    if (entry != nullptr) {
        ToolRun run = run_native_tool(machine, entry, words[0], tail);
        std::cout << run.output << std::flush;
        return run.status;
    }
    std::filesystem::path file = com_file(words[0]);
    bool regular = std::filesystem::is_regular_file(file);
    if (!regular && !names_com_file(words[0]))
        fail("unknown program " + words[0]);
    std::vector<uint8_t> program;
    if (regular) {
        std::ifstream in(file, std::ios::binary);
        program.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (program.empty())
        fail("cannot read program " + words[0]);
    ComRun run = run_com_program(machine, program, tail);
    std::cout << run.output << std::flush;
    // A faulted run is not saved: the program was stopped partway through, and
    // the machine file keeps the state from before it.
    if (!run.fault.empty())
        fail(run.fault);
    return run.status;
}

int reset_machine(DosMachine& machine, const Words& words) {
    MachineOptions options;
    std::string refusal = parse_reset_options(words, options);
    if (!refusal.empty())
        fail(refusal);
    machine = DosMachine{options};
    return 0;
}

// The drive stays without a medium until a Retry finds one in place.
int make_not_ready(DosMachine& machine, const Words& words) {
    char letter = ascii_upper(words[0].size() == 1 || (words[0].size() == 2 && words[0][1] == ':')
                                  ? words[0][0]
                                  : '?');
    std::optional<CriticalAnswer> answer = critical_answer_named(words[1]);
    if (letter < 'A' || letter > 'Z' || !answer)
        fail("notready takes a drive letter and fail, retry or abort");
    machine.not_ready[letter - 'A'] = *answer;
    return 0;
}

int make_directory(DosMachine& machine, const Words& words) {
    if (!machine.make_directory(words[0]))
        fail("cannot make directory " + words[0]);
    return 0;
}

int change_directory(DosMachine& machine, const Words& words) {
    if (!machine.change_drive_and_directory(words[0]))
        fail("path not found: " + words[0]);
    return 0;
}

int show_usage(DosMachine&, const Words&);

// Each command: its words and purpose as the usage shows them, how many words
// may follow it, and whether it works on the machine in the file (reset makes
// a new one) and writes it back.
struct Verb {
    const char* name;
    const char* operands;
    const char* purpose;
    size_t least;
    size_t most;
    const char* wrong_count;
    bool loads;
    bool saves;
    int (*handler)(DosMachine& machine, const Words& words);
};

constexpr size_t any_number = SIZE_MAX;

const Verb verbs[] = {
    {"reset", "[--lastdrive X] [--dos N[.MM]] [--dpbs N] [--kernel K]",
     "start a new machine; K is msdos or freedos", 0, any_number, "", false, true, reset_machine},
    {"mkdir", "PATH", "make a directory", 1, 1, "mkdir takes one path", true, true, make_directory},
    {"cd", "PATH", "change to the drive and directory of PATH", 1, 1, "cd takes one path", true,
     true, change_directory},
    {"dir", "PATH", "list a directory", 1, 1, "dir takes one path", true, false, list_directory},
    {"show", "", "show the drive table entries", 0, 0, "show takes no arguments", true, false,
     show_machine},
    {"notready", "X fail|retry|abort", "take X's medium out; its critical errors get that answer", 2,
     2, "notready takes a drive letter and fail, retry or abort", true, true, make_not_ready},
    {"run", "graftdrv|aliasdrv|FILE.COM [ARGS...]",
     "run a tool, or a DOS program under the emulator", 1, any_number, "run needs a program", true,
     true, run_program},
    {"help", "", "show this text", 0, 0, "help takes no arguments", false, false, show_usage},
};

std::string verb_words(const Verb& verb) {
    return std::string(verb.name) + (*verb.operands != '\0' ? " " : "") + verb.operands;
}

std::string usage() {
    size_t width = 0;
    for (const Verb& verb : verbs)
        width = std::max(width, verb_words(verb).size());
    std::string text = "usage: dosmachine [--machine FILE] COMMAND\n"
                       "The machine is kept in FILE, dosmachine.state unless --machine names "
                       "another.\n";
    for (const Verb& verb : verbs) {
        std::string words = verb_words(verb);
        words.resize(width, ' ');
        text += "  " + words + "  " + verb.purpose + "\n";
    }
    return text;
}

int show_usage(DosMachine&, const Words&) {
    std::cout << usage();
    return 0;
}

int dispatch(Words words) {
    std::string file = "dosmachine.state";
    if (!words.empty() && words[0] == "--machine") {
        if (words.size() < 2)
            fail("--machine needs a file");
        file = words[1];
        words.erase(words.begin(), words.begin() + 2);
    }
    if (words.empty())
        fail_with_usage("no command");
    if (words[0] == "--help")
        words[0] = "help";
    const Verb* verb = std::find_if(std::begin(verbs), std::end(verbs),
                                    [&](const Verb& v) { return words[0] == v.name; });
    if (verb == std::end(verbs))
        fail_with_usage("unknown command " + words[0]);
    Words operands(words.begin() + 1, words.end());
    if (operands.size() < verb->least || operands.size() > verb->most)
        fail(verb->wrong_count);
    DosMachine machine = verb->loads ? load_or_default(file) : DosMachine{};
    int status = verb->handler(machine, operands);
    if (verb->saves)
        save(file, machine);
    return status;
}
} // namespace

int main(int argc, char** argv) {
    try {
        return dispatch(Words(argv + 1, argv + argc));
    } catch (const Failure& failure) {
        std::cerr << "dosmachine: " << failure.message << "\n"
                  << (failure.with_usage ? usage() : "");
        return failure_status;
    }
}
