// msp430_to_nasm [--cpu 8086|186] INPUT OUTPUT: translates the MSP430
// assembly of one program, as llc writes it, into 8086 assembly for nasm.
#include "lowering.h"
#include "msp430_syntax.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    msp430::Cpu cpu = msp430::Cpu::i80186;
    int first = 1;
    if (argc == 5 && std::strcmp(argv[1], "--cpu") == 0) {
        first = 3;
        if (std::strcmp(argv[2], "8086") == 0)
            cpu = msp430::Cpu::i8086;
        else if (std::strcmp(argv[2], "186") != 0)
            first = argc;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: msp430_to_nasm [--cpu 8086|186] INPUT OUTPUT\n");
        return 2;
    }
    const char* input = argv[first];
    const char* output = argv[first + 1];
    std::ifstream in(input);
    if (!in) {
        std::fprintf(stderr, "msp430_to_nasm: cannot read %s\n", input);
        return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    std::string text;
    try {
        text = msp430::lower(msp430::parse(source.str()), cpu);
    } catch (const msp430::TranslationError& error) {
        std::fprintf(stderr, "%s:%s\n", input, error.message.substr(4).c_str());
        return 1;
    }
    std::ofstream out(output);
    out << text;
    if (!out.flush()) {
        std::fprintf(stderr, "msp430_to_nasm: cannot write %s\n", output);
        std::remove(output);
        return 1;
    }
    return 0;
}
