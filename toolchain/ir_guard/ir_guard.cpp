// msp430_ir_guard INPUT OUTPUT: rewrites the textual LLVM IR that opt writes
// for llc, to keep llc away from a fault it has for the MSP430.
//
// llc takes any 8-bit select as zero-extended, since the MSP430's byte
// instructions clear a register's high byte; but a value the select picks
// may be a truncated word, the product of __mspabi_mpyi or a register from
// elsewhere, so the zero extension that follows is left out and the high
// byte leaks. It meets such selects of its own where it does an 8-bit
// division or remainder as the 16-bit one, and where it narrows a select of
// words that is truncated; and it takes a byte truncated from a word in
// another block as zero-extended too. So each udiv i8 and urem i8 becomes
// the 16-bit operation on operands zero-extended here, its result
// truncated; each select of bytes that may pick anything but a constant, a
// loaded byte or the result of a byte instruction becomes a select of
// zero-extended words, truncated; and the zero extension of a byte
// truncated from a word is an and of the word with 255. An operand of the
// guard's own words that is a byte operation on bytes not known to be
// zero-extended is that operation done on words, masked. llc does an 8-bit
// shift by a count that is no constant as a loop of byte shifts, which a
// count of zero skips, passing the operand through as it is, and takes the
// result as zero-extended as well; so each such shift of a byte not known to
// be zero-extended is the 16-bit shift of the byte zero-extended
// (sign-extended for ashr), truncated, a byte truncated from a word as
// above. Its low byte is the 8-bit shift's for every count below 8, and a
// larger one makes the 8-bit shift poison. A frozen byte whose word is known
// is its word frozen, truncated, so the byte stays known. A phi of bytes is
// taken as zero-extended as well, though a byte in it may be truncated from
// a word: its zero extension, and its word wherever the guard needs one, is
// the phi zero-extended, frozen (so that llc knows none of its high bits),
// and masked with 255.
//
// llc also gives a test of a byte against zero, as a value, the carry flag
// for "not equal" when the byte is a truncated and, as if a bit.b had made
// the flags; but where the and has other uses it is done on words and the
// byte is tested with tst.b, whose carry is always set. Such a truncated and
// comes from a byte tested, or from a word that is a byte zero-extended or
// masked with 255, tested, which llc narrows to the byte. So each of these
// tests tests the value frozen, but for a loaded byte, which llc keeps a
// load: a freeze is no truncation, and the word's test is not narrowed
// through it, so llc reads the zero flag. llc keeps these as written.
//
// llc compares an and with 0 by bit.w/bit.b, whose carry is "not zero", not
// the compare's "no borrow"; an unsigned order (ult, uge, and ugt, ule,
// which llc swaps to them) reads that carry. Opt folds such an order against
// a constant 0, but llc may find the other side 0 only itself (a zero
// extension of a compare that it folds). So an and in an unsigned order
// against anything but a constant is frozen, and stays a compare.
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const value = R"((%[-\w.$]+|-?\d+|undef|poison))";

// What one function's lines have defined so far.
struct Function {
    std::set<std::string> byte_results; // bytes it holds zero-extended
    std::map<std::string, std::pair<std::string, std::string>>
        truncated;                                  // byte: its word's type and value
    std::map<std::string, std::string> guard_words; // byte the guard truncated: its word
    std::set<std::string> loaded_bytes;
    std::set<std::string> byte_phis;
    std::set<std::string> ands;      // values made by an and
    std::set<std::string> low_bytes; // words that are a byte zero-extended, or masked to one
    struct Operation {
        std::string op, a, b;
    };
    std::map<std::string, Operation> operations; // byte: the byte operation that made it
};

// A byte the MSP430 holds zero-extended: a constant, a loaded byte (but one
// also sign-extended, which may leave its block in that register), an and
// with a constant, or another byte operation on such bytes (llc may do one
// on a truncated word as the word's operation, high byte and all).
bool zero_extended(const std::string& byte, const Function& function) {
    static const std::regex constant(R"(-?\d+|undef|poison)");
    return std::regex_match(byte, constant) || function.byte_results.count(byte) > 0;
}

// The lines that make result the low byte of word (of word_type) zero-extended
// to type (i16 or i32): an and with 255. A value between is named after
// result when result is the guard's own name, else after name.
std::string mask_to_byte(const std::string& indent, const std::string& result,
                         const std::string& word_type, const std::string& word,
                         const std::string& type, const std::string& name) {
    if (word_type == type)
        return indent + result + " = and " + type + " " + word + ", 255\n";
    std::string narrow = (result.rfind(name, 0) == 0 ? result : name) + ".word";
    if (word_type == "i32")
        return indent + narrow + " = trunc i32 " + word + " to i16\n" + indent + result +
               " = and i16 " + narrow + ", 255\n";
    return indent + narrow + " = and i16 " + word + ", 255\n" + indent + result + " = zext i16 " +
           narrow + " to i32\n";
}

// A word whose low byte is the byte, made by lines added to out: the word
// it was truncated from, or its byte operation done on such words; "" when
// there is none.
std::string word_of(const std::string& indent, const std::string& byte, const Function& function,
                    const std::string& name, int& words, std::string& out) {
    static const std::regex constant(R"(-?\d+)");
    if (std::regex_match(byte, constant))
        return byte;
    std::string word = name + ".w" + std::to_string(++words);
    if (auto found = function.guard_words.find(byte); found != function.guard_words.end())
        return found->second;
    if (auto found = function.truncated.find(byte); found != function.truncated.end()) {
        if (found->second.first == "i16")
            return found->second.second;
        out += indent + word + " = trunc i32 " + found->second.second + " to i16\n";
        return word;
    }
    if (function.byte_phis.count(byte) > 0) {
        // A phi of bytes may hold a byte truncated in another block, with its
        // word's high byte: its zero extension, frozen, has unknown high bits.
        out += indent + word + ".z = zext i8 " + byte + " to i16\n" + indent + word +
               " = freeze i16 " + word + ".z\n";
        return word;
    }
    if (zero_extended(byte, function)) {
        out += indent + word + " = zext i8 " + byte + " to i16\n";
        return word;
    }
    auto found = function.operations.find(byte);
    if (found == function.operations.end())
        return "";
    const Function::Operation& operation = found->second;
    std::string a = word_of(indent, operation.a, function, name, words, out);
    std::string b = word_of(indent, operation.b, function, name, words, out);
    if (a.empty() || b.empty())
        return "";
    out += indent + word + " = " + operation.op + " i16 " + a + ", " + b + "\n";
    return word;
}

// The lines that make result the byte zero-extended to type (i16 or i32): an
// and with 255 of the word a truncated byte came from, or of a phi of bytes'
// word, frozen, since llc takes such a phi as zero-extended though a byte in
// it may be truncated from a word in another block.
std::string zero_extend(const std::string& indent, const std::string& result,
                        const std::string& byte, const std::string& type, const Function& function,
                        const std::string& name) {
    if (auto found = function.truncated.find(byte); found != function.truncated.end()) {
        const auto& [word_type, word] = found->second;
        return mask_to_byte(indent, result, word_type, word, type, name);
    }
    if (function.byte_phis.count(byte) > 0) {
        int words = 0;
        std::string lines;
        const std::string word = word_of(indent, byte, function, name, words, lines);
        return lines + mask_to_byte(indent, result, "i16", word, type, name);
    }
    return indent + result + " = zext i8 " + byte + " to " + type + "\n";
}

// An operand of the guard's own 16-bit operation: the byte zero-extended, as
// an and with 255 of a word whose low byte it is where there is one.
std::string guard_operand(const std::string& indent, const std::string& result,
                          const std::string& byte, const Function& function,
                          const std::string& name) {
    if (zero_extended(byte, function) || function.truncated.count(byte) > 0)
        return zero_extend(indent, result, byte, "i16", function, name);
    int words = 0;
    std::string lines;
    std::string word = word_of(indent, byte, function, result, words, lines);
    if (word.empty())
        return indent + result + " = zext i8 " + byte + " to i16\n";
    return lines + indent + result + " = and i16 " + word + ", 255\n";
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
    const std::string v = value;
    static const std::regex byte_division(R"(^(\s*)(%[-\w.$]+) = (udiv|urem)( exact)? i8 )" + v +
                                          ", " + v + "$");
    static const std::regex byte_select(R"(^(\s*)(%[-\w.$]+) = select i1 ([^,]+), i8 )" + v +
                                        ", i8 " + v + "$");
    static const std::regex byte_extension(R"(^(\s*)(%[-\w.$]+) = zext i8 )" + v +
                                           " to (i16|i32)$");
    static const std::regex byte_load(R"(^\s*(%[-\w.$]+) = load i8, .*)");
    static const std::regex byte_operation(
        R"(^\s*(%[-\w.$]+) = (add|sub|and|or|xor)( nuw| nsw)* i8 )" + v + ", " + v + "$");
    static const std::regex byte_shift(
        R"(^(\s*)(%[-\w.$]+) = (shl|lshr|ashr)( nuw| nsw| exact)* i8 )" + v + ", " + v + "$");
    static const std::regex truncation(R"(^\s*(%[-\w.$]+) = trunc (i16|i32) )" + v + " to i8$");
    static const std::regex zero_test(
        R"(^(\s*)(%[-\w.$]+) = icmp (eq|ne) (i8|i16|i32) (%[-\w.$]+), 0$)");
    static const std::regex unsigned_order(
        R"(^(\s*)(%[-\w.$]+) = icmp (ult|ule|ugt|uge) (i8|i16|i32) )" + v + ", " + v + "$");
    static const std::regex byte_freeze(R"(^(\s*)(%[-\w.$]+) = freeze i8 )" + v + "$");
    // A loaded byte that is also sign-extended may reach other blocks in the
    // register of its sign extension, which llc still takes as zero-extended
    // there, as a load leaves it: such a byte is not taken so. Each
    // function's sign-extended bytes are found first, as a use may come
    // ahead of them.
    std::vector<std::string> lines;
    std::vector<std::set<std::string>> sign_extended(1); // the lines before any function first
    static const std::regex byte_sign_extension(R"(.* = sext i8 (%[-\w.$]+) to .*)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (line.rfind("define ", 0) == 0)
            sign_extended.emplace_back();
        if (std::regex_match(line, m, byte_sign_extension))
            sign_extended.back().insert(m[1]);
        lines.push_back(line);
    }
    Function function;
    std::ostringstream out;
    int guarded = 0;
    size_t functions = 0;
    for (const std::string& line : lines) {
        std::smatch m;
        if (line.rfind("define ", 0) == 0) {
            function = {};
            ++functions;
        }
        if (std::regex_match(line, m, byte_load)) {
            if (sign_extended[functions].count(m[1]) == 0)
                function.byte_results.insert(m[1]);
            function.loaded_bytes.insert(m[1]);
        }
        static const std::regex operation(
            R"(^\s*(%[-\w.$]+) = (add|sub|and|or|xor|shl|mul)( nuw| nsw)* i8 )" + v + ", " + v +
            "$");
        if (std::regex_match(line, m, operation))
            function.operations[m[1]] = {m[2], m[4], m[5]};
        static const std::regex constant(R"(-?\d+)");
        if (std::regex_match(line, m, byte_operation) &&
            ((m[2] == "and" &&
              (std::regex_match(m[4].str(), constant) || std::regex_match(m[5].str(), constant))) ||
             (zero_extended(m[4], function) && zero_extended(m[5], function))))
            function.byte_results.insert(m[1]);
        if (std::regex_match(line, m, truncation))
            function.truncated[m[1]] = {m[2], m[3]};
        static const std::regex byte_phi(R"(^\s*(%[-\w.$]+) = phi i8 .*)");
        if (std::regex_match(line, m, byte_phi))
            function.byte_phis.insert(m[1]);
        static const std::regex and_result(R"(^\s*(%[-\w.$]+) = and .*)");
        if (std::regex_match(line, m, and_result))
            function.ands.insert(m[1]);
        static const std::regex low_byte(
            R"(^\s*(%[-\w.$]+) = (zext i8 .* to (i16|i32)|and (i16|i32) .*, 255)$)");
        if (std::regex_match(line, m, low_byte))
            function.low_bytes.insert(m[1]);
        const std::string name = "%ir_guard." + std::to_string(guarded + 1);
        if (std::regex_match(line, m, byte_division)) {
            const std::string indent = m[1], op = m[3], exact = m[4];
            out << guard_operand(indent, name + ".a", m[5], function, name)
                << guard_operand(indent, name + ".b", m[6], function, name) << indent << name
                << " = " << op << exact << " i16 " << name << ".a, " << name << ".b\n"
                << indent << m[2] << " = trunc i16 " << name << " to i8\n";
        } else if (std::regex_match(line, m, byte_select) &&
                   !(zero_extended(m[4], function) && zero_extended(m[5], function))) {
            const std::string indent = m[1];
            out << guard_operand(indent, name + ".a", m[4], function, name)
                << guard_operand(indent, name + ".b", m[5], function, name) << indent << name
                << " = select i1 " << m[3] << ", i16 " << name << ".a, i16 " << name << ".b\n"
                << indent << m[2] << " = trunc i16 " << name << " to i8\n";
        } else if (std::regex_match(line, m, byte_shift) &&
                   !std::regex_match(m[6].str(), constant) && !zero_extended(m[5], function)) {
            const std::string indent = m[1], op = m[3];
            out << (op == "ashr" ? indent + name + ".a = sext i8 " + m[5].str() + " to i16\n"
                                 : guard_operand(indent, name + ".a", m[5], function, name))
                << indent << name << ".b = zext i8 " << m[6] << " to i16\n"
                << indent << name << " = " << op << " i16 " << name << ".a, " << name << ".b\n"
                << indent << m[2] << " = trunc i16 " << name << " to i8\n";
            function.truncated[m[2]] = {"i16", name};
        } else if (std::regex_match(line, m, byte_extension) &&
                   (function.truncated.count(m[3]) > 0 || function.byte_phis.count(m[3]) > 0)) {
            out << zero_extend(m[1], m[2], m[3], m[4], function, name);
            if (m[4] == "i16")
                function.ands.insert(m[2]);
        } else if (std::regex_match(line, m, unsigned_order) &&
                   !std::regex_match(m[5].str(), constant) &&
                   !std::regex_match(m[6].str(), constant) &&
                   (function.ands.count(m[5]) > 0 || function.ands.count(m[6]) > 0)) {
            // llc compares an and with 0 by bit, whose carry is not the
            // compare's: where the other side turns out 0 only in llc, an
            // unsigned order would read that carry. Each and compared so is
            // frozen, which keeps it a compare.
            const std::string indent = m[1], type = m[4];
            std::string sides[2] = {m[5], m[6]};
            const char* suffixes[2] = {".a", ".b"};
            for (int side = 0; side < 2; ++side)
                if (function.ands.count(sides[side]) > 0) {
                    out << indent << name << suffixes[side] << " = freeze " << type << " "
                        << sides[side] << '\n';
                    sides[side] = name + suffixes[side];
                }
            out << indent << m[2] << " = icmp " << m[3] << " " << type << " " << sides[0] << ", "
                << sides[1] << '\n';
            ++guarded;
            continue;
        } else if (std::regex_match(line, m, zero_test) &&
                   (m[4] == "i8" ? function.loaded_bytes.count(m[5]) == 0
                                 : function.low_bytes.count(m[5]) > 0)) {
            out << m[1] << name << " = freeze " << m[4] << " " << m[5] << '\n'
                << m[1] << m[2] << " = icmp " << m[3] << " " << m[4] << " " << name << ", 0\n";
            ++guarded;
            continue;
        } else if (std::regex_match(line, m, byte_freeze)) {
            // A frozen byte is the byte as it is, in the same register: one
            // zero-extended stays so; of any other whose word is known, the
            // word is frozen and truncated, so the byte's word stays known.
            const std::string indent = m[1], byte = m[2];
            int words = 0;
            std::string lines, word;
            if (zero_extended(m[3], function))
                function.byte_results.insert(byte);
            else
                word = word_of(indent, m[3], function, name, words, lines);
            if (word.empty()) {
                out << line << '\n';
                continue;
            }
            out << lines << indent << name << " = freeze i16 " << word << '\n'
                << indent << byte << " = trunc i16 " << name << " to i8\n";
            function.truncated[byte] = {"i16", name};
        } else {
            out << line << '\n';
            continue;
        }
        if (line.find(" = zext ") == std::string::npos)
            function.guard_words[m[2]] = name;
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
