// The MSP430 assembly that llc writes, parsed into typed statements: labels,
// directives and instructions with their width and operands.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace msp430 {

enum class Width { word, byte };

// Operand forms, as the source spells them.
enum class Mode {
    reg,      // rN
    imm,      // #value
    indexed,  // value(rN); @rN is indexed with value 0
    autoinc,  // @rN+
    absolute, // &value
    label,    // a bare name: a jump target
};

struct Operand {
    Mode mode;
    int reg = -1;      // rN for reg, indexed and autoinc
    std::string value; // the immediate, displacement or address, in nasm syntax
};

struct Instruction {
    std::string opcode; // without its .b or .w suffix
    Width width = Width::word;
    std::vector<Operand> operands;
};

struct Statement {
    enum class Kind { label, directive, instruction } kind;
    int line;         // 1-based, in the input
    std::string text; // the input line, for messages
    std::string name; // the label or directive name (directives with their dot)
    std::string rest; // a directive's arguments, as written
    Instruction instruction;
};

// The statements of a whole file. Throws TranslationError on anything it
// cannot read.
std::vector<Statement> parse(const std::string& source);

// A name of the input as nasm can take it: names with a leading dot become
// names of their own rather than nasm's local labels.
std::string nasm_name(const std::string& name);

// An expression of names, numbers, + and -, with its names made nasm names.
std::string nasm_expression(const std::string& expression, int line);

// The names an expression of names, numbers, +, - and parentheses uses.
void add_names(const std::string& expression, std::set<std::string>& names);

// A .short, .long or .byte directive: data, which may name labels.
bool is_data(const Statement& statement);

// Input that no rule covers: where, what is wrong, and the text at fault.
struct TranslationError {
    int line;            // 1-based, in the input
    std::string message; // what no rule covers
    std::string text;    // the input line, or the expression at fault
};

[[noreturn]] void fail(int line, const std::string& message, const std::string& text);

} // namespace msp430
