/*
 * Matches each IR line as text against a set of patterns and files the value it defines under
 * every fact that fits, so one name may land in several sets. Later lines build on facts from
 * earlier ones, so lines must come in function order, with sign_extended filled beforehand. The
 * rules then query these sets, partly through zero_extended.
 */
#include "function_facts.h"

#include <regex>

namespace ir_guard {

bool is_number(const std::string& operand) {
    static const std::regex number(R"(-?\d+)");
    return std::regex_match(operand, number);
}

bool zero_extended(const std::string& byte, const Function& function) {
    static const std::regex constant(R"(-?\d+|undef|poison)");
    // A name with no recorded fact, such as a function argument, counts as not zero-extended.
    return std::regex_match(byte, constant) || function.byte_results.count(byte) > 0;
}

void record_facts(const std::string& line, Function& function) {
    const std::string& v = value_pattern;
    std::smatch m;
    static const std::regex byte_load(R"(^\s*(%[-\w.$]+) = load i8, .*)");
    if (std::regex_match(line, m, byte_load)) {
        if (function.sign_extended.count(m[1]) == 0)
            function.byte_results.insert(m[1]);
        function.loaded_bytes.insert(m[1]);
    }
    static const std::regex load(R"(^\s*(%[-\w.$]+) = load (i8|i16), .*)");
    if (std::regex_match(line, m, load))
        function.loaded.insert(m[1]);
    // Right shifts and divisions are left out: done on words, they would bring high-byte bits down
    // into the low byte.
    static const std::regex operation(
        R"(^\s*(%[-\w.$]+) = (add|sub|and|or|xor|shl|mul)( nuw| nsw)* i8 )" + v + ", " + v + "$");
    if (std::regex_match(line, m, operation))
        function.operations[m[1]] = {m[2], m[4], m[5]};
    static const std::regex byte_operation(
        R"(^\s*(%[-\w.$]+) = (add|sub|and|or|xor)( nuw| nsw)* i8 )" + v + ", " + v + "$");
    // With %a loaded and %b truncated, add i8 %a, %b fails here but stays in operations, so
    // word_of can redo it on words.
    if (std::regex_match(line, m, byte_operation) &&
        ((m[2] == "and" && (is_number(m[4]) || is_number(m[5]))) ||
         (zero_extended(m[4], function) && zero_extended(m[5], function))))
        function.byte_results.insert(m[1]);
    static const std::regex truncation(R"(^\s*(%[-\w.$]+) = trunc (i16|i32) )" + v + " to i8$");
    if (std::regex_match(line, m, truncation))
        function.truncated[m[1]] = {m[2], m[3]};
    static const std::regex byte_phi(R"(^\s*(%[-\w.$]+) = phi i8 .*)");
    if (std::regex_match(line, m, byte_phi))
        function.byte_phis.insert(m[1]);
    static const std::regex and_result(R"(^\s*(%[-\w.$]+) = and .*)");
    if (std::regex_match(line, m, and_result))
        function.ands.insert(m[1]);
    // The mask must be the right operand and exactly 255; and i16 %x, 127 does not match.
    static const std::regex low_byte(
        R"(^\s*(%[-\w.$]+) = (zext i8 .* to (i16|i32)|and (i16|i32) .*, 255)$)");
    if (std::regex_match(line, m, low_byte))
        function.low_bytes.insert(m[1]);
    // A frozen byte is the byte as it is, in the same register.
    static const std::regex byte_freeze(R"(^\s*(%[-\w.$]+) = freeze i8 )" + v + "$");
    if (std::regex_match(line, m, byte_freeze) && zero_extended(m[2], function))
        function.byte_results.insert(m[1]);
}

} // namespace ir_guard
