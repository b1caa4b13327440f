// msp430_to_nasm INPUT OUTPUT: translates the MSP430
// assembly of one program, as llc writes it, into 8086 assembly for nasm.
#include "lowering.h"
#include "msp430_syntax.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Returns 2 for wrong usage, 1 when reading, translating or writing fails, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: msp430_to_nasm INPUT OUTPUT\n");
        return 2;
    }
    const char* input = argv[1];
    const char* output = argv[2];
    std::ifstream in(input);
    if (!in) {
        std::fprintf(stderr, "msp430_to_nasm: cannot read %s\n", input);
        return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    std::string text;
    try {
        // The whole translation is built in memory before the output is opened, so an error here
        // leaves an existing output file as it was.
        text = msp430::lower(msp430::parse(source.str()));
    } catch (const msp430::TranslationError& error) {
        std::fprintf(stderr, "%s:%d: %s: %s\n", input, error.line, error.message.c_str(),
                     error.text.c_str());
        return 1;
    }
    std::ofstream out(output);
    out << text;
    // Flushing brings out write errors that buffering would hide; a failed open shows up here too.
    if (!out.flush()) {
        std::fprintf(stderr, "msp430_to_nasm: cannot write %s\n", output);
        std::remove(output);
        return 1;
    }
    return 0;
}
