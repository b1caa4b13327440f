// One generated program checked: built for the host as the reference and by
// the DOS route (clang for the MSP430, llvm-link, opt, the guard on llc's
// input, llc, the translator, nasm with the runtime), run under the CPU
// emulator with its 80186 guard, and the two runs compared.
#pragma once

#include <string>
#include <vector>

enum class Verdict {
    same,        // the same output and exit status
    miscompile,  // a different output or exit status
    crash,       // the emulator stopped the program
    hang,        // no exit within the emulator's instruction limit
    nasm_failed, // nasm refused the translated text
    refused,     // the translator refused a line, naming it
    llvm_failed, // clang, llvm-link, opt or llc failed
    bad_program, // the program itself is at fault: it does not build, or its
                 // host run fails the sanitizer
};

struct Outcome {
    Verdict verdict;
    std::string reason; // refused, nasm_failed, crash: what was said, without places
    std::string detail; // the messages or outputs in full
};

const char* verdict_name(Verdict verdict);

// A finding: what must never happen to a program the route accepts.
bool is_finding(Verdict verdict);

// A program's run on the host, or what kept it from one.
struct Reference {
    std::string problem; // empty when it built and ran cleanly
    int status = 0;
    std::string output;
};

// The host runs of programs, built together in one compile, in directory.
std::vector<Reference> host_references(const std::vector<std::string>& sources,
                                       const std::string& directory);

// The program (program.cpp) built by the DOS route as far as opt, in
// directory, which must exist: opt.ll is llc's input before the guard.
enum class IrBuild { built, clang_failed, llvm_failed };
IrBuild build_optimized_ir(const std::string& source, const std::string& directory);

// Builds the program by the DOS route in directory, which must exist, runs
// it and compares it with its reference; the files stay.
Outcome check_program(const std::string& source, const Reference& reference,
                      const std::string& directory);
// The same, the reference made first.
Outcome check_program(const std::string& source, const std::string& directory);
