// msp430_ir_guard INPUT OUTPUT: the textual LLVM IR that opt writes for llc,
// with the lines that llc would miscompile for the MSP430 rewritten
// (RULES.md gives each rule and the fault it answers).
#include "guard.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: msp430_ir_guard INPUT OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "msp430_ir_guard: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::ofstream file(argv[2]);
    file << ir_guard::guard_ir(text.str());
    if (!file.flush()) {
        std::fprintf(stderr, "msp430_ir_guard: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
