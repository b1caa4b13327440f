// Prints the size of each DOS build program and the instructions it executes,
// under the emulator on the default machine, for an attach, a listing of that
// one drive and its detach.
#include "platform/host/com_emulator.h"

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
    std::vector<std::string> attach;
    std::vector<std::string> detach;
};

void measure(const Program& program, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::printf("%-9s %s is missing; build the DOS programs first\n", program.name,
                    file.c_str());
        return;
    }
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::printf("%-9s %5zu bytes  (goal %u, limit %u)\n", program.name, bytes.size(), size_goal,
                size_limit);
    DosMachine machine;
    const std::pair<const char*, std::vector<std::string>> steps[] = {
        {"attach", program.attach}, {"listing", {}}, {"detach", program.detach}};
    for (const auto& [label, arguments] : steps) {
        ComRun run = run_com_program(machine, bytes, arguments);
        std::string command = program.name;
        for (const std::string& argument : arguments)
            command += " " + argument;
        std::printf("  %-8s %-26s %8llu instructions", label, command.c_str(),
                    static_cast<unsigned long long>(run.instructions));
        if (!run.fault.empty())
            std::printf("  fault: %s", run.fault.c_str());
        else if (run.status != 0)
            std::printf("  exit status %d", run.status);
        std::printf("\n");
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: com_bench GRAFTDRV.COM ALIASDRV.COM\n");
        return 2;
    }
    measure({"graftdrv", {"a:", "c:\\floppy"}, {"a:", "/d"}}, argv[1]);
    measure({"aliasdrv", {"e:", "c:\\dos"}, {"e:", "/d"}}, argv[2]);
    return 0;
}
