/*
 * Builds one program for the host and for DOS, runs both and sorts the result into a verdict. The
 * stages run in a fixed order and hand their work on through files in one directory; the first
 * stage that fails ends the check and decides the verdict. Build commands overwrite the file
 * errors, so its text must be read before the next command starts, and two checks must not use one
 * directory at the same time. Messages are cut down to short reasons, so that callers can group
 * outcomes and tell whether two programs fail alike.
 */
#include "program_check.h"

#include "dos_route.h"
#include "simulator/cpu/com_emulator.h"
#include "tests/test_files.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <vector>

namespace {

// Single quotes keep the shell from expanding anything in the word. A quote inside has to end the
// string, add an escaped quote and start the string again: it's becomes 'it'\''s'.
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
    // With no output file both streams go to errors, and the ">" must come before "2>&1" because
    // the shell applies redirections from left to right. Each redirection empties its file first,
    // so the file holds only what the last command sent there.
    command += ">" + quoted(output.empty() ? errors : output) + " 2>" +
               (output.empty() ? "&1" : quoted(errors));
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The left list is taken by value, so appending leaves the caller's list of tool options as it
// was.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string first_line(const std::string& text) {
    // Without a line break find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find('\n'));
}

// "FILE:N: what: text" -> "what: text", the text's general-purpose
// registers as rN and its numbers as N, so that like refusals count together.
std::string refusal_reason(const std::string& message) {
    std::string line = first_line(message);
    // The first colon followed by a space ends the place: in "a.s:12: bad operand" the colon
    // before 12 has no space after it, so the cut falls behind the line number.
    size_t what = line.find(": ");
    if (what == std::string::npos)
        return line;
    std::string reason;
    for (size_t i = what + 2; i < line.size(); ++i) {
        char c = line[i];
        bool digit = std::isdigit(static_cast<unsigned char>(c));
        // A digit or an r that follows a letter, digit, underscore or dot belongs to a name and
        // stays, so the label .LBB0_3 is kept whole. The test looks at the end of reason, which is
        // what has been written so far, and not at the line.
        bool after_name =
            !reason.empty() && (std::isalnum(static_cast<unsigned char>(reason.back())) ||
                                reason.back() == '_' || reason.back() == '.');
        if (c == 'r' && !after_name && i + 1 < line.size() &&
            std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
            size_t end = i + 1;
            while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
                ++end;
            // On the MSP430 r0 to r3 are the program counter, stack pointer, status register and
            // constant generator, so their numbers tell refusals apart and stay. "mov.w #300, r12"
            // becomes "mov.w #N, rN", while "mov.w #300, r1" becomes "mov.w #N, r1".
            int number = std::stoi(line.substr(i + 1, end - i - 1));
            reason += number <= 3 ? line.substr(i, end - i) : "rN";
            // The loop's own step then moves on to the character behind the register.
            i = end - 1;
        } else if (digit && !after_name) {
            while (i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])))
                ++i;
            reason += 'N';
        } else {
            reason += c == '\t' ? ' ' : c;
        }
    }
    return reason;
}

// "FILE:N: error: what" -> "what".
std::string nasm_reason(const std::string& message) {
    std::string line = first_line(message);
    size_t error = line.find("error: ");
    // The 7 is the length of "error: "; a message without that word is kept as its whole first
    // line.
    return error == std::string::npos ? line : line.substr(error + 7);
}

} // namespace

const char* verdict_name(Verdict verdict) {
    // There is no default case, so a compiler can warn when a new verdict has no name here.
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
    // A bad program and a failed LLVM tool count as findings too, so trouble in the generator or
    // the toolchain is not passed over.
    return verdict != Verdict::same && verdict != Verdict::refused;
}

std::vector<Reference> host_references(const std::vector<std::string>& sources,
                                       const std::string& directory) {
    const std::string d = directory + "/";
    const std::string errors = d + "errors";
    // One file for them all, each program in a namespace of its own.
    std::string batch = "#include \"dos/runtime.h\"\n";
    std::string table;
    for (size_t i = 0; i < sources.size(); ++i) {
        std::string body = sources[i];
        // The include goes because it would declare the runtime inside the program's namespace.
        // The extern "C" goes because functions with C linkage and one name are the same function
        // even in different namespaces, so two programs could not be built together.
        for (const std::string& from :
             {std::string("#include \"dos/runtime.h\"\n"), std::string("extern \"C\" ")}) {
            size_t at = body.find(from);
            if (at != std::string::npos)
                body.erase(at, from.size());
        }
        std::string name = "program" + std::to_string(i);
        batch += "namespace " + name + " {\n" + body + "}\n";
        table += name + "::difftest_main, ";
    }
    // A const object at namespace scope is local to its file unless declared extern, and the
    // harness has to link to this table. Its order is that of sources, so index i picks program i.
    batch += "extern int (*const difftest_programs[])() = {" + table + "};\n";
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before the compiler reads it.
    std::ofstream(d + "native.cpp") << batch;
    std::vector<Reference> references(sources.size());
    if (run({dos_route::native_compiler, "-std=c++17", "-O0", "-fsanitize=undefined",
             "-fno-sanitize-recover=all", "-I", dos_route::source_directory, d + "native.cpp",
             dos_route::native_harness, "-o", d + "native"},
            errors) != 0) {
        // A program of the batch is at fault: each is built alone to tell which.
        if (sources.size() == 1) {
            references[0].problem = "host build: " + read_text(errors);
            return references;
        }
        // Each recursive call has a single source and therefore ends in the branch above or in a
        // run, never in another split. The calls reuse the same file names one after the other,
        // which works because each has read its results before it returns.
        for (size_t i = 0; i < sources.size(); ++i)
            references[i] = host_references({sources[i]}, directory)[0];
        return references;
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        Reference& reference = references[i];
        // A program's status is below 128; timeout gives 137 for one it kills.
        reference.status = run({"timeout", "-s", "KILL", "20", d + "native", std::to_string(i)},
                               d + "native.errors", d + "native.out");
        reference.output = read_text(d + "native.out");
        // Any text on standard error spoils the reference, even when the status is in range.
        if (reference.status < 0 || reference.status > 127 ||
            !read_text(d + "native.errors").empty())
            reference.problem = "host run: " + read_text(d + "native.errors");
    }
    return references;
}

IrBuild build_optimized_ir(const std::string& source, const std::string& directory) {
    const std::string d = directory + "/";
    const std::string errors = d + "errors";
    std::ofstream(d + "program.cpp") << source;
    // A failure here is kept apart from the later ones because the caller blames it on the
    // program, and blames link and opt failures on the tools.
    if (run(dos_route::clang + std::vector<std::string>{"-emit-llvm", "-c", "-o", d + "program.bc",
                                                        d + "program.cpp"},
            errors) != 0)
        return IrBuild::clang_failed;
    if (run(dos_route::link + std::vector<std::string>{"-o", d + "linked.bc", d + "program.bc"},
            errors) != 0 ||
        run(dos_route::opt + std::vector<std::string>{"-o", d + "opt.ll", d + "linked.bc"},
            errors) != 0)
        return IrBuild::llvm_failed;
    return IrBuild::built;
}

Outcome check_program(const std::string& source, const std::string& directory) {
    // The vector returned by host_references lives until the whole statement is done, so the
    // reference into it stays valid during the check.
    return check_program(source, host_references({source}, directory)[0], directory);
}

Outcome check_program(const std::string& source, const Reference& reference,
                      const std::string& directory) {
    const std::string d = directory + "/";
    std::ofstream(d + "program.cpp") << source;
    std::ofstream(d + "host.out") << reference.output;
    const std::string errors = d + "errors";
    // The sources are written before this return, so a bad program can still be looked at. The
    // reason is the part before the first colon, such as "host run".
    if (!reference.problem.empty())
        return {Verdict::bad_program, reference.problem.substr(0, reference.problem.find(':')),
                reference.problem};

    IrBuild ir = build_optimized_ir(source, directory);
    if (ir == IrBuild::clang_failed)
        return {Verdict::bad_program, "MSP430 build", read_text(errors)};
    if (ir == IrBuild::llvm_failed ||
        run({dos_route::guard, d + "opt.ll", d + "guarded.ll"}, errors) != 0 ||
        run(dos_route::llc +
                std::vector<std::string>{"-o", d + "program.msp430.s", d + "guarded.ll"},
            errors) != 0)
        return {Verdict::llvm_failed, first_line(read_text(errors)), read_text(errors)};
    // Any nonzero exit of the translator counts as a refusal, whatever the cause.
    if (run({dos_route::translator, d + "program.msp430.s", d + "program.asm"}, errors) != 0)
        return {Verdict::refused, refusal_reason(read_text(errors)), read_text(errors)};
    if (run(dos_route::nasm + std::vector<std::string>{"-DPROGRAM_FILE=\"" + d + "program.asm\"",
                                                       "-DPROGRAM_MAIN=difftest_main", "-o",
                                                       d + "program.bin", dos_route::runtime},
            errors) != 0)
        return {Verdict::nasm_failed, nasm_reason(read_text(errors)), read_text(errors)};

    DosMachine machine;
    ComRun dos = run_com_program(machine, read_bytes(d + "program.bin"), "");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It must come before the test for other faults, which would take a hang for a crash.
    if (dos.fault.rfind("no exit within", 0) == 0)
        return {Verdict::hang, "", dos.fault};
    if (!dos.fault.empty()) {
        // Only the text behind the last ": " becomes the reason, so faults that differ in what
        // stands before it count together.
        size_t colon = dos.fault.rfind(": ");
        return {Verdict::crash,
                colon == std::string::npos ? dos.fault : dos.fault.substr(colon + 2), dos.fault};
    }
    // The reason stays empty, so the reducer, which compares verdict and reason, accepts any
    // smaller program that still differs in output or status.
    if (dos.output != reference.output || dos.status != reference.status)
        return {Verdict::miscompile, "",
                "host: status " + std::to_string(reference.status) + ", output\n" +
                    reference.output + "\nDOS: status " + std::to_string(dos.status) +
                    ", output\n" + dos.output};
    return {Verdict::same, "", ""};
}
