#include "rules.h"

#include "byte_words.h"

#include <regex>

namespace ir_guard {
namespace {

const std::string& v = value_pattern;

// The 8-bit unsigned division and remainder: the 16-bit operation on
// operands whose high bytes are clear, truncated.
std::optional<std::string> byte_division(const std::string& line, Function& function,
                                         const std::string& name) {
    static const std::regex pattern(R"(^(\s*)(%[-\w.$]+) = (udiv|urem)( exact)? i8 )" + v + ", " +
                                    v + "$");
    std::smatch m;
    if (!std::regex_match(line, m, pattern))
        return {};
    const std::string indent = m[1], op = m[3], exact = m[4];
    std::string lines = guard_operand(indent, name + ".a", m[5], function, name) +
                        guard_operand(indent, name + ".b", m[6], function, name) + indent + name +
                        " = " + op + exact + " i16 " + name + ".a, " + name + ".b\n" + indent +
                        m[2].str() + " = trunc i16 " + name + " to i8\n";
    function.guard_words[m[2]] = name;
    return lines;
}

// A select of bytes that may pick one not known to be zero-extended: a
// select of words whose high bytes are clear, truncated.
std::optional<std::string> byte_select(const std::string& line, Function& function,
                                       const std::string& name) {
    static const std::regex pattern(R"(^(\s*)(%[-\w.$]+) = select i1 ([^,]+), i8 )" + v + ", i8 " +
                                    v + "$");
    std::smatch m;
    if (!std::regex_match(line, m, pattern) ||
        (zero_extended(m[4], function) && zero_extended(m[5], function)))
        return {};
    const std::string indent = m[1];
    std::string lines = guard_operand(indent, name + ".a", m[4], function, name) +
                        guard_operand(indent, name + ".b", m[5], function, name) + indent + name +
                        " = select i1 " + m[3].str() + ", i16 " + name + ".a, i16 " + name +
                        ".b\n" + indent + m[2].str() + " = trunc i16 " + name + " to i8\n";
    function.guard_words[m[2]] = name;
    return lines;
}

// An 8-bit shift by a count that is no constant, of a byte not known to be
// zero-extended: the 16-bit shift of the byte zero-extended (sign-extended
// for ashr), truncated. Its low byte is the 8-bit shift's for every count
// below 8, and a larger one makes the 8-bit shift poison.
std::optional<std::string> byte_shift(const std::string& line, Function& function,
                                      const std::string& name) {
    static const std::regex pattern(
        R"(^(\s*)(%[-\w.$]+) = (shl|lshr|ashr)( nuw| nsw| exact)* i8 )" + v + ", " + v + "$");
    std::smatch m;
    if (!std::regex_match(line, m, pattern) || is_number(m[6]) || zero_extended(m[5], function))
        return {};
    const std::string indent = m[1], op = m[3], result = m[2];
    std::string lines = op == "ashr" ? indent + name + ".a = sext i8 " + m[5].str() + " to i16\n"
                                     : guard_operand(indent, name + ".a", m[5], function, name);
    lines += indent + name + ".b = zext i8 " + m[6].str() + " to i16\n" + indent + name + " = " +
             op + " i16 " + name + ".a, " + name + ".b\n" + indent + result + " = trunc i16 " +
             name + " to i8\n";
    function.truncated[result] = {"i16", name};
    function.guard_words[result] = name;
    return lines;
}

// The zero extension of a byte truncated from a word, or of a phi of bytes:
// an and of the word with 255 (of the phi's word frozen).
std::optional<std::string> byte_extension(const std::string& line, Function& function,
                                          const std::string& name) {
    static const std::regex pattern(R"(^(\s*)(%[-\w.$]+) = zext i8 )" + v + " to (i16|i32)$");
    std::smatch m;
    if (!std::regex_match(line, m, pattern) ||
        (function.truncated.count(m[3]) == 0 && function.byte_phis.count(m[3]) == 0))
        return {};
    std::string lines = zero_extend(m[1], m[2], m[3], m[4], function, name);
    if (m[4] == "i16")
        function.ands.insert(m[2]);
    return lines;
}

// An unsigned order of an and against anything but a constant: each and in
// it frozen, which keeps it a compare.
std::optional<std::string> unsigned_order_of_an_and(const std::string& line, Function& function,
                                                    const std::string& name) {
    static const std::regex pattern(R"(^(\s*)(%[-\w.$]+) = icmp (ult|ule|ugt|uge) (i8|i16|i32) )" +
                                    v + ", " + v + "$");
    std::smatch m;
    if (!std::regex_match(line, m, pattern) || is_number(m[5]) || is_number(m[6]) ||
        (function.ands.count(m[5]) == 0 && function.ands.count(m[6]) == 0))
        return {};
    const std::string indent = m[1], type = m[4];
    std::string sides[2] = {m[5], m[6]};
    const char* suffixes[2] = {".a", ".b"};
    std::string lines;
    for (int side = 0; side < 2; ++side)
        if (function.ands.count(sides[side]) > 0) {
            lines +=
                indent + name + suffixes[side] + " = freeze " + type + " " + sides[side] + "\n";
            sides[side] = name + suffixes[side];
        }
    return lines + indent + m[2].str() + " = icmp " + m[3].str() + " " + type + " " + sides[0] +
           ", " + sides[1] + "\n";
}

// A test against zero of a byte but a loaded one, or of a word that is a byte
// zero-extended or masked to one: the test of the value frozen, which llc
// does not narrow to a truncated and.
std::optional<std::string> zero_test(const std::string& line, Function& function,
                                     const std::string& name) {
    static const std::regex pattern(
        R"(^(\s*)(%[-\w.$]+) = icmp (eq|ne) (i8|i16|i32) (%[-\w.$]+), 0$)");
    std::smatch m;
    if (!std::regex_match(line, m, pattern) ||
        !(m[4] == "i8" ? function.loaded_bytes.count(m[5]) == 0
                       : function.low_bytes.count(m[5]) > 0))
        return {};
    return m[1].str() + name + " = freeze " + m[4].str() + " " + m[5].str() + "\n" + m[1].str() +
           m[2].str() + " = icmp " + m[3].str() + " " + m[4].str() + " " + name + ", 0\n";
}

// A frozen byte not known to be zero-extended whose word is known: the word
// frozen, truncated, so that the byte's word stays known.
std::optional<std::string> byte_freeze(const std::string& line, Function& function,
                                       const std::string& name) {
    static const std::regex pattern(R"(^(\s*)(%[-\w.$]+) = freeze i8 )" + v + "$");
    std::smatch m;
    if (!std::regex_match(line, m, pattern) || zero_extended(m[3], function))
        return {};
    const std::string indent = m[1], byte = m[2];
    int words = 0;
    std::string lines;
    const std::string word = word_of(indent, m[3], function, name, words, lines);
    if (word.empty())
        return {};
    function.truncated[byte] = {"i16", name};
    function.guard_words[byte] = name;
    return lines + indent + name + " = freeze i16 " + word + "\n" + indent + byte +
           " = trunc i16 " + name + " to i8\n";
}

// A subtraction from a loaded byte or word: the loaded value frozen, so that
// llc does not fold its load into the subtraction, which it does the wrong
// way round where the load steps its pointer (@rN+).
std::optional<std::string> minuend_load(const std::string& line, Function& function,
                                        const std::string& name) {
    static const std::regex pattern(R"(^(\s*)(%[-\w.$]+) = sub((?: nuw| nsw)*) (i8|i16) )" + v +
                                    ", " + v + "$");
    std::smatch m;
    if (!std::regex_match(line, m, pattern) || function.loaded.count(m[5]) == 0)
        return {};
    const std::string indent = m[1], type = m[4];
    return indent + name + " = freeze " + type + " " + m[5].str() + "\n" + indent + m[2].str() +
           " = sub" + m[3].str() + " " + type + " " + name + ", " + m[6].str() + "\n";
}

} // namespace

const std::vector<Rule>& guard_rules() {
    static const std::vector<Rule> rules = {
        {"byte_division", byte_division},
        {"byte_select", byte_select},
        {"byte_shift", byte_shift},
        {"byte_extension", byte_extension},
        {"unsigned_order_of_an_and", unsigned_order_of_an_and},
        {"zero_test", zero_test},
        {"byte_freeze", byte_freeze},
        {"minuend_load", minuend_load},
    };
    return rules;
}

} // namespace ir_guard
