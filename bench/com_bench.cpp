// Prints, for each DOS build program, its size packed (NAME.COM) and unpacked
// (NAME.BIN), and for an attach, a listing of that one drive and its detach on
// the default machine: the instructions each run executes under the emulator
// and the time it would take on the palmtop's 7.91 MHz 80186 (clock_estimate.h
// gives the method), packed and unpacked. The unpacked image runs as a .COM
// of its own, so the difference is what the unpacking stub costs.
#include "clock_estimate.h"
#include "simulator/cpu/com_emulator.h"
#include "simulator/dos/command_line.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr unsigned size_goal = 1536;
constexpr unsigned size_limit = 2048;

struct Program {
    const char* name;
    const char* file;
    std::vector<std::string> attach;
    std::vector<std::string> detach;
};

struct Measure {
    uint64_t instructions = 0;
    double milliseconds = 0;
    uint64_t untimed = 0;
    std::string failure; // the fault, or the exit status when it is not 0
};

bool read(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return in.good() || in.eof();
}

Measure measure(DosMachine& machine, const std::vector<uint8_t>& program,
                const std::vector<std::string>& arguments) {
    ClockEstimate estimate;
    ComRun run = run_com_program(machine, program, command_tail(arguments),
                                 [&](const ExecutedInstruction& i) { estimate.observe(i); });
    Measure result{run.instructions, estimate.milliseconds(), estimate.untimed(), run.fault};
    if (result.failure.empty() && run.status != 0)
        result.failure = "exit status " + std::to_string(run.status);
    return result;
}

void print(const Measure& m) {
    std::printf("  %12llu  %6.2f ms", static_cast<unsigned long long>(m.instructions),
                m.milliseconds);
}

void note(const char* build, const Measure& m) {
    if (m.untimed != 0)
        std::printf("      %s: %llu of them outside the 80186 set, not timed\n", build,
                    static_cast<unsigned long long>(m.untimed));
    if (!m.failure.empty())
        std::printf("      %s: %s\n", build, m.failure.c_str());
}

void bench(const Program& program, const std::string& directory) {
    std::vector<uint8_t> packed;
    std::vector<uint8_t> unpacked;
    std::string base = directory + "/" + program.file;
    if (!read(base + ".COM", packed) || !read(base + ".BIN", unpacked) || packed.empty() ||
        unpacked.empty()) {
        std::printf("%s: %s.COM or .BIN is missing; build the DOS programs first\n", program.name,
                    base.c_str());
        return;
    }
    std::printf("%s: %zu bytes packed, %zu unpacked (goal %u, limit %u)\n", program.name,
                packed.size(), unpacked.size(), size_goal, size_limit);
    std::printf("  %-34s  %23s  %23s\n", "", "packed", "unpacked");
    std::printf("  %-34s  %12s  %9s  %12s  %9s\n", "", "instructions", "time", "instructions",
                "time");
    DosMachine packed_machine;
    DosMachine unpacked_machine;
    const std::pair<const char*, std::vector<std::string>> steps[] = {
        {"attach", program.attach}, {"listing", {}}, {"detach", program.detach}};
    double extra = 0;
    for (const auto& [label, arguments] : steps) {
        std::string command = program.name;
        for (const std::string& argument : arguments)
            command += " " + argument;
        Measure from_packed = measure(packed_machine, packed, arguments);
        Measure from_image = measure(unpacked_machine, unpacked, arguments);
        std::printf("  %-8s %-25s", label, command.c_str());
        print(from_packed);
        print(from_image);
        std::printf("\n");
        note("packed", from_packed);
        note("unpacked", from_image);
        extra += from_packed.milliseconds - from_image.milliseconds;
    }
    std::printf("  unpacking: %zd bytes less on the card for %.2f ms more per command\n",
                static_cast<ptrdiff_t>(unpacked.size()) - static_cast<ptrdiff_t>(packed.size()),
                extra / 3);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: com_bench DOS_BUILD_DIRECTORY\n");
        return 2;
    }
    bench({"graftdrv", "GRAFTDRV", {"a:", "c:\\floppy"}, {"a:", "/d"}}, argv[1]);
    bench({"aliasdrv", "ALIASDRV", {"e:", "c:\\dos"}, {"e:", "/d"}}, argv[1]);
    return 0;
}
