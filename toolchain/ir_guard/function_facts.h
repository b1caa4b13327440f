// What the guard knows of the values of one function of IR text, gathered
// line by line as the function is read.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

namespace ir_guard {

// A value operand of IR text: a name, a whole number, undef or poison.
inline const std::string value_pattern = R"((%[-\w.$]+|-?\d+|undef|poison))";

bool is_number(const std::string& operand);

struct Function {
    // Bytes loaded in this function that are also sign-extended in it (found
    // ahead of the function's lines, as a use may come before them).
    std::set<std::string> sign_extended;
    std::set<std::string> byte_results; // bytes it holds zero-extended
    std::map<std::string, std::pair<std::string, std::string>>
        truncated;                                  // byte: its word's type and value
    std::map<std::string, std::string> guard_words; // byte the guard truncated: its word
    std::set<std::string> loaded_bytes;
    std::set<std::string> loaded; // bytes and words loaded in this function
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
// with a constant, another byte operation on such bytes (llc may do one on a
// truncated word as the word's operation, high byte and all), or such a byte
// frozen.
bool zero_extended(const std::string& byte, const Function& function);

// What line defines, added to function's facts; before any rule reads them.
void record_facts(const std::string& line, Function& function);

} // namespace ir_guard
