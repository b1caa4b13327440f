// msp430_ir_guard INPUT OUTPUT: rewrites the textual LLVM IR that opt writes
// for llc, to keep llc-14 away from a fault it has for the MSP430.
//
// llc takes any 8-bit select as zero-extended, since the MSP430's byte
// instructions clear a register's high byte; but a value the select picks
// may be a truncated word, the product of __mspabi_mpyi or a register from
// elsewhere, so the zero extension that follows is left out and the high
// byte leaks. It meets such selects of its own where it does an 8-bit
// division or remainder as the 16-bit one, and where it narrows a select of
// words that is truncated. So each udiv i8 and urem i8 becomes the 16-bit
// operation on operands zero-extended here, its result truncated, and each
// select of bytes that may pick anything but a constant, a loaded byte or
// the result of a byte instruction becomes a select of zero-extended words,
// truncated; llc keeps these as written.
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// A byte the MSP430 holds zero-extended: a constant, or in this function
// the result of a load or of a byte instruction.
bool zero_extended(const std::string& value, const std::set<std::string>& byte_results) {
    static const std::regex constant(R"(-?\d+|undef|poison)");
    return std::regex_match(value, constant) || byte_results.count(value) > 0;
}

} // namespace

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
    static const std::regex byte_select(
        R"(^(\s*)(%[-\w.$]+) = select i1 ([^,]+), i8 ([^,]+), i8 (.+)$)");
    static const std::regex byte_result(
        R"(^\s*(%[-\w.$]+) = (load i8,|(add|sub|and|or|xor)( nuw| nsw)* i8 ).*)");
    std::set<std::string> byte_results;
    std::ostringstream out;
    int guarded = 0;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (line.rfind("define ", 0) == 0)
            byte_results.clear();
        if (std::regex_match(line, m, byte_result))
            byte_results.insert(m[1]);
        const std::string name = "%ir_guard." + std::to_string(guarded + 1);
        if (std::regex_match(line, m, byte_division)) {
            const std::string indent = m[1], op = m[3], exact = m[4];
            out << indent << name << ".a = zext i8 " << m[5] << " to i16\n"
                << indent << name << ".b = zext i8 " << m[6] << " to i16\n"
                << indent << name << " = " << op << exact << " i16 " << name << ".a, " << name
                << ".b\n"
                << indent << m[2] << " = trunc i16 " << name << " to i8\n";
        } else if (std::regex_match(line, m, byte_select) &&
                   !(zero_extended(m[4], byte_results) && zero_extended(m[5], byte_results))) {
            const std::string indent = m[1];
            out << indent << name << ".a = zext i8 " << m[4] << " to i16\n"
                << indent << name << ".b = zext i8 " << m[5] << " to i16\n"
                << indent << name << " = select i1 " << m[3] << ", i16 " << name << ".a, i16 "
                << name << ".b\n"
                << indent << m[2] << " = trunc i16 " << name << " to i8\n";
        } else {
            out << line << '\n';
            continue;
        }
        ++guarded;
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
