#include "program_check.h"

#include "dos_route.h"
#include "simulator/cpu/com_emulator.h"
#include "tests/test_files.h"

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <vector>

namespace {

std::string quoted(const std::string& word) {
    std::string text = "'";
    for (char c : word)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// Runs a command with its standard error (and output, unless redirected) in
// the file errors; returns its exit status, or -1 when it did not exit.
int run(std::vector<std::string> words, const std::string& errors, const std::string& output = "") {
    std::string command;
    for (const std::string& word : words)
        command += quoted(word) + " ";
    command += ">" + quoted(output.empty() ? errors : output) + " 2>" +
               (output.empty() ? "&1" : quoted(errors));
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// "FILE: N: what: text" -> "what: OPCODE", the opcode or directive alone.
std::string refusal_reason(const std::string& message) {
    size_t number = message.find(": ");
    size_t what = number == std::string::npos ? number : message.find(": ", number + 2);
    if (what == std::string::npos)
        return first_line(message);
    std::string rest = first_line(message.substr(what + 2));
    size_t text = rest.find(": ");
    if (text == std::string::npos)
        return rest;
    std::string statement = rest.substr(text + 2);
    size_t start = statement.find_first_not_of(" \t");
    size_t end = statement.find_first_of(" \t", start);
    return rest.substr(0, text) + ": " +
           (start == std::string::npos ? "" : statement.substr(start, end - start));
}

// "FILE:N: error: what" -> "what".
std::string nasm_reason(const std::string& message) {
    std::string line = first_line(message);
    size_t error = line.find("error: ");
    return error == std::string::npos ? line : line.substr(error + 7);
}

} // namespace

const char* verdict_name(Verdict verdict) {
    switch (verdict) {
    case Verdict::same:
        return "same result";
    case Verdict::miscompile:
        return "different result (miscompile)";
    case Verdict::crash:
        return "stopped by the emulator";
    case Verdict::hang:
        return "no exit (hang)";
    case Verdict::nasm_failed:
        return "nasm failed on the translation";
    case Verdict::refused:
        return "the translator refused a line";
    case Verdict::llvm_failed:
        return "clang or LLVM failed";
    case Verdict::bad_program:
        return "bad program (the tester's fault)";
    }
    return "";
}

bool is_finding(Verdict verdict) {
    return verdict != Verdict::same && verdict != Verdict::refused;
}

Outcome check_program(const std::string& source, const std::string& directory) {
    const std::string d = directory + "/";
    std::ofstream(d + "program.cpp") << source;
    const std::string errors = d + "errors";

    if (run({dos_route::native_compiler, "-std=c++17", "-O1", "-fsanitize=undefined",
             "-fno-sanitize-recover=all", "-I", dos_route::source_directory, d + "program.cpp",
             dos_route::native_harness, "-o", d + "native"},
            errors) != 0)
        return {Verdict::bad_program, "host build", read_text(errors)};
    // A program's status is below 128; timeout gives 137 for one it kills.
    int native_status =
        run({"timeout", "-s", "KILL", "20", d + "native"}, d + "native.errors", d + "native.out");
    if (native_status < 0 || native_status > 127 || !read_text(d + "native.errors").empty())
        return {Verdict::bad_program, "host run", read_text(d + "native.errors")};

    if (run(dos_route::clang + std::vector<std::string>{"-emit-llvm", "-c", "-o", d + "program.bc",
                                                        d + "program.cpp"},
            errors) != 0)
        return {Verdict::bad_program, "MSP430 build", read_text(errors)};
    if (run(dos_route::link + std::vector<std::string>{"-o", d + "linked.bc", d + "program.bc"},
            errors) != 0 ||
        run(dos_route::opt + std::vector<std::string>{"-o", d + "opt.bc", d + "linked.bc"},
            errors) != 0 ||
        run(dos_route::llc + std::vector<std::string>{"-o", d + "program.msp430.s", d + "opt.bc"},
            errors) != 0)
        return {Verdict::llvm_failed, first_line(read_text(errors)), read_text(errors)};
    if (run({dos_route::translator, d + "program.msp430.s", d + "program.asm"}, errors) != 0)
        return {Verdict::refused, refusal_reason(read_text(errors)), read_text(errors)};
    if (run(dos_route::nasm + std::vector<std::string>{"-DPROGRAM_FILE=\"" + d + "program.asm\"",
                                                       "-DPROGRAM_MAIN=difftest_main",
                                                       "-DPROGRAM_NAME=\"DIFFTEST\"", "-o",
                                                       d + "program.bin", dos_route::runtime},
            errors) != 0)
        return {Verdict::nasm_failed, nasm_reason(read_text(errors)), read_text(errors)};

    DosMachine machine;
    ComRun dos = run_com_program(machine, read_bytes(d + "program.bin"), "");
    if (dos.fault.rfind("no exit within", 0) == 0)
        return {Verdict::hang, "", dos.fault};
    if (!dos.fault.empty()) {
        size_t colon = dos.fault.rfind(": ");
        return {Verdict::crash,
                colon == std::string::npos ? dos.fault : dos.fault.substr(colon + 2), dos.fault};
    }
    std::string native_output = read_text(d + "native.out");
    if (dos.output != native_output || dos.status != native_status)
        return {Verdict::miscompile, "",
                "host: status " + std::to_string(native_status) + ", output\n" + native_output +
                    "\nDOS: status " + std::to_string(dos.status) + ", output\n" + dos.output};
    return {Verdict::same, "", ""};
}
