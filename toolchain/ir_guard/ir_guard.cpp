// msp430_ir_guard INPUT OUTPUT: rewrites the textual LLVM IR that opt writes
// for llc, to keep llc-14 away from a pattern it miscompiles for the MSP430.
//
// llc does an 8-bit unsigned division or remainder as the 16-bit one, on
// operands it zero-extends; but when the dividend is a select of truncated
// 16-bit values, it leaves the extension out and hands __mspabi_divu or
// __mspabi_remu the whole register, high byte and all. So each udiv i8 and
// urem i8 becomes the 16-bit operation on operands zero-extended here, its
// result truncated, which llc keeps as written.
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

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
    static const std::regex byte_division(
        R"(^(\s*)(%[-\w.$]+) = (udiv|urem)( exact)? i8 ([^,]+), (.+)$)");
    std::ostringstream out;
    int guarded = 0;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, byte_division)) {
            out << line << '\n';
            continue;
        }
        const std::string indent = m[1], result = m[2], op = m[3], exact = m[4];
        const std::string name = "%ir_guard." + std::to_string(++guarded);
        out << indent << name << ".a = zext i8 " << m[5] << " to i16\n"
            << indent << name << ".b = zext i8 " << m[6] << " to i16\n"
            << indent << name << " = " << op << exact << " i16 " << name << ".a, " << name << ".b\n"
            << indent << result << " = trunc i16 " << name << " to i8\n";
    }
    std::ofstream file(argv[2]);
    file << out.str();
    if (!file.flush()) {
        std::fprintf(stderr, "msp430_ir_guard: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
