// difftest FIRST COUNT [--findings DIR]: checks the programs of seeds FIRST to
//     FIRST+COUNT-1 and prints a table of outcomes; exits 1 on any finding.
//     DIR, when given, gets the files of each finding.
// difftest --reduce SEED DIR: shrinks the finding of a seed's program and
//     writes it to DIR, as C++ (reduced.cpp), as llc's MSP430 assembly and as
//     the translation.
// difftest --files FILE...: checks programs written out, as the reducer
//     leaves them; exits 1 on any finding.
// difftest --program SEED: prints the seed's program.
// difftest --check SEED DIR: checks the seed's program, leaving its files in
//     DIR, and prints the outcome.
// difftest --ir FIRST COUNT DIR: writes llc's input before the guard (opt's
//     output) of each seed's program to DIR/SEED.ll, a corpus on which to
//     compare the guard's output before and after a change.
#include "program_check.h"
#include "program_generator.h"
#include "reducer.h"
#include "tests/test_files.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A work directory of its own, removed at the end.
struct WorkDirectory {
    // Holds the mkdtemp template at first and the real name of the directory after the
    // constructor.
    std::string path;
    WorkDirectory() {
        path = (fs::temp_directory_path() / "difftest_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer. Without a directory no program can be checked, so the run ends with 2, which
        // keeps it apart from the 1 that a finding gives.
        if (mkdtemp(path.data()) == nullptr) {
            std::perror("difftest: work directory");
            std::exit(2);
        }
    }
    ~WorkDirectory() { fs::remove_all(path); }
};

// The rows of the printed table, in this order. A verdict left out here would still be counted by
// add but would get no row.
const Verdict verdicts[] = {Verdict::same,        Verdict::miscompile,  Verdict::crash,
                            Verdict::hang,        Verdict::nasm_failed, Verdict::refused,
                            Verdict::llvm_failed, Verdict::bad_program};

struct Tally {
    // Slot 1 counts the programs of kind full, slot 0 the others, which are printed as tame.
    std::map<Verdict, long> by_kind[2];
    std::map<std::pair<Verdict, std::string>, long> reasons;

    void add(ProgramKind kind, const Outcome& outcome) {
        ++by_kind[kind == ProgramKind::full][outcome.verdict];
        if (!outcome.reason.empty())
            ++reasons[{outcome.verdict, outcome.reason}];
    }
    void print(uint32_t first, uint32_t count, double seconds) const {
        std::printf("seeds %u to %u: %u programs in %.0f s\n", first, first + count - 1, count,
                    seconds);
        std::printf("%-34s %8s %8s %8s\n", "outcome", "tame", "full", "all");
        for (Verdict verdict : verdicts) {
            // print is const and at throws on a missing key, so a verdict that never came up is
            // looked for first and shown as 0.
            long tame = by_kind[0].count(verdict) ? by_kind[0].at(verdict) : 0;
            long full = by_kind[1].count(verdict) ? by_kind[1].at(verdict) : 0;
            std::printf("%-34s %8ld %8ld %8ld\n", verdict_name(verdict), tame, full, tame + full);
        }
        // The key pairs verdict with reason, so the map's order keeps the reasons of one verdict
        // together.
        for (const auto& [key, number] : reasons)
            std::printf("  %s: %s: %ld\n", verdict_name(key.first), key.second.c_str(), number);
    }
};

int check_range(uint32_t first, uint32_t count, const std::string& findings) {
    WorkDirectory work;
    Tally tally;
    bool found = false;
    auto start = std::chrono::steady_clock::now();
    // Programs go in batches, whose references are built in one compile.
    constexpr uint32_t batch_size = 25;
    std::vector<std::string> sources;
    std::vector<Reference> references;
    // The unsigned difference counts the programs already done, so a range may wrap past the
    // largest seed: FIRST 4294967295 with COUNT 2 checks 4294967295 and then 0.
    for (uint32_t seed = first; seed - first < count; ++seed) {
        uint32_t index = (seed - first) % batch_size;
        if (index == 0) {
            sources.clear();
            // The second condition cuts the last batch short: from seed 100 with COUNT 60, batches
            // start at 100, 125 and 150, and the last holds 10 programs.
            for (uint32_t next = seed; next - seed < batch_size && next - first < count; ++next)
                sources.push_back(generate_program(next));
            // Sources and references are matched by position, so both must be rebuilt together
            // whenever a batch starts.
            references = host_references(sources, work.path);
        }
        Outcome outcome = check_program(sources[index], references[index], work.path);
        tally.add(program_kind(seed), outcome);
        if (!is_finding(outcome.verdict))
            continue;
        found = true;
        std::printf("seed %u: %s: %s\n%s\n", seed, verdict_name(outcome.verdict),
                    outcome.reason.c_str(), outcome.detail.substr(0, 2000).c_str());
        // A long run shows each finding at once, even when the output goes to a file or a pipe.
        std::fflush(stdout);
        if (!findings.empty()) {
            fs::path kept = fs::path(findings) / ("seed-" + std::to_string(seed));
            fs::create_directories(kept);
            // The copy has to be made now, as the next check uses the same directory and the end
            // of the run removes it.
            fs::copy(work.path, kept,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    tally.print(first, count, elapsed.count());
    return found ? 1 : 0;
}

int reduce_seed(uint32_t seed, const std::string& output) {
    WorkDirectory work;
    std::string source = generate_program(seed);
    Outcome finding = check_program(source, work.path);
    if (!is_finding(finding.verdict)) {
        std::fprintf(stderr, "difftest: seed %u: %s, no finding\n", seed,
                     verdict_name(finding.verdict));
        return 1;
    }
    std::printf("seed %u: %s: %s\n", seed, verdict_name(finding.verdict), finding.reason.c_str());
    // A candidate counts only if it gives the same verdict for the same reason; with the verdict
    // alone, shrinking could drift to a different failure.
    std::string reduced = reduce(source, [&](const std::string& candidate) {
        Outcome outcome = check_program(candidate, work.path);
        return outcome.verdict == finding.verdict && outcome.reason == finding.reason;
    });
    fs::create_directories(output);
    // The last candidate tried need not be the one that was kept, so the result is checked once
    // more to leave its own files in the work directory.
    check_program(reduced, work.path);
    for (const char* name : {"program.cpp", "program.msp430.s", "program.asm"})
        if (fs::exists(fs::path(work.path) / name))
            fs::copy_file(fs::path(work.path) / name, fs::path(output) / name,
                          fs::copy_options::overwrite_existing);
    std::fputs(reduced.c_str(), stdout);
    return 0;
}

int write_ir_corpus(uint32_t first, uint32_t count, const std::string& output) {
    WorkDirectory work;
    fs::create_directories(output);
    for (uint32_t seed = first; seed - first < count; ++seed) {
        if (build_optimized_ir(generate_program(seed), work.path) != IrBuild::built) {
            std::fprintf(stderr, "difftest: seed %u: no IR\n%s", seed,
                         read_text(work.path + "/errors").c_str());
            return 1;
        }
        fs::copy_file(fs::path(work.path) / "opt.ll",
                      fs::path(output) / (std::to_string(seed) + ".ll"),
                      fs::copy_options::overwrite_existing);
    }
    return 0;
}

// Reads decimal digits up to the first other character; text that starts with no number gives 0.
uint32_t number(const char* text) {
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

} // namespace

int main(int argc, char** argv) {
    std::string first = argc > 1 ? argv[1] : "";
    if (argc == 3 && first == "--program") {
        std::fputs(generate_program(number(argv[2])).c_str(), stdout);
        return 0;
    }
    if (argc >= 3 && first == "--files") {
        WorkDirectory work;
        bool found = false;
        for (int i = 2; i < argc; ++i) {
            Outcome outcome = check_program(read_text(argv[i]), work.path);
            std::printf("%s: %s %s\n%s", argv[i], verdict_name(outcome.verdict),
                        outcome.reason.c_str(), outcome.detail.c_str());
            found |= outcome.verdict != Verdict::same;
        }
        return found ? 1 : 0;
    }
    if (argc == 4 && first == "--check") {
        fs::create_directories(argv[3]);
        Outcome outcome = check_program(generate_program(number(argv[2])), argv[3]);
        std::printf("%s: %s\n%s", verdict_name(outcome.verdict), outcome.reason.c_str(),
                    outcome.detail.c_str());
        return is_finding(outcome.verdict) ? 1 : 0;
    }
    if (argc == 5 && first == "--ir")
        return write_ir_corpus(number(argv[2]), number(argv[3]), argv[4]);
    if (argc == 4 && first == "--reduce")
        return reduce_seed(number(argv[2]), argv[3]);
    if (argc == 3 || (argc == 5 && std::string(argv[3]) == "--findings"))
        return check_range(number(argv[1]), number(argv[2]), argc == 5 ? argv[4] : "");
    std::fprintf(stderr, "usage: difftest FIRST COUNT [--findings DIR]\n"
                         "       difftest --reduce SEED DIR\n"
                         "       difftest --files FILE...\n"
                         "       difftest --program SEED\n"
                         "       difftest --check SEED DIR\n"
                         "       difftest --ir FIRST COUNT DIR\n");
    return 2;
}
