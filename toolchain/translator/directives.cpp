// The lowerer's functions and directives: the runtime's names, function
// bodies, and the data and section directives.

#include "lowerer.h"
#include "runtime_entries.h"

namespace msp430 {

namespace {

// An opcode that find_form does not know counts as no jump, so undefined_names still searches its
// operands for names.
bool is_jump_instruction(const Statement& statement) {
    const Form* form = find_form(statement.instruction.opcode);
    return form && is_jump(*form);
}

} // namespace

void Lowerer::refuse_undefined_names(const Statement& statement) const {
    std::set<std::string> names;
    if (is_data(statement)) {
        add_names(nasm_expression(statement.rest, statement.line), names);
    } else if (statement.kind == Statement::Kind::instruction && !is_jump_instruction(statement)) {
        // A call's target is the call's handler's to refuse.
        bool call = statement.instruction.opcode == "call";
        for (const Operand& operand : statement.instruction.operands)
            if (!call || operand.mode != Mode::imm)
                add_names(operand.value, names);
    }
    for (const std::string& name : names)
        if (!defined_.count(name) && !is_runtime_entry(name))
            fail(statement.line, "a name that neither the program nor the runtime defines",
                 statement.text);
}

std::set<std::string> Lowerer::defined_names() const {
    std::set<std::string> defined;
    for (const Statement& statement : statements_) {
        if (statement.kind == Statement::Kind::label)
            defined.insert(statement.name);
        else if (statement.kind == Statement::Kind::directive && statement.name == ".comm")
            defined.insert(nasm_name(statement.rest.substr(0, statement.rest.find(','))));
    }
    return defined;
}

std::set<std::string> Lowerer::undefined_names() {
    std::set<std::string> defined = defined_names(), used;
    for (const Statement& statement : statements_) {
        if (is_data(statement))
            add_names(nasm_expression(statement.rest, statement.line), used);
        else if (statement.kind == Statement::Kind::instruction && !is_jump_instruction(statement))
            for (const Operand& operand : statement.instruction.operands)
                add_names(operand.value, used);
    }
    referenced_ = used;
    for (const Statement& statement : statements_)
        if (statement.kind == Statement::Kind::instruction && is_jump_instruction(statement))
            for (const Operand& operand : statement.instruction.operands)
                used.insert(operand.value);
    std::set<std::string> undefined;
    for (const std::string& name : used)
        if (!defined.count(name))
            undefined.insert(name);
    return undefined;
}

std::vector<Statement> Lowerer::function_body(size_t label) {
    std::vector<Statement> body;
    for (size_t i = label + 1; i < statements_.size(); ++i) {
        const Statement& statement = statements_[i];
        if (statement.kind == Statement::Kind::directive && statement.name == ".size")
            break;
        if (statement.kind == Statement::Kind::label &&
            facts_.calls.functions.count(statement.name))
            break;
        body.push_back(statement);
    }
    return body;
}

void Lowerer::directive(const Statement& statement, std::string& section,
                        std::vector<std::string>& out) {
    const std::string& name = statement.name;
    const std::string& rest = statement.rest;
    if (name == ".file" || name == ".ident" || name == ".globl" || name == ".local" ||
        name == ".size")
        return;
    if (name == ".type") {
        // The facts pass has taken the functions' names.
        size_t comma = rest.find(',');
        std::string kind = comma == std::string::npos ? "" : rest.substr(comma + 1);
        if (kind != "@function" && kind != "@object")
            fail(statement.line, "unknown directive", statement.text);
        return;
    }
    if (name == ".text" || name == ".data" || name == ".bss" || name == ".section") {
        std::string target = name == ".section" ? rest.substr(0, rest.find(',')) : name;
        if (target == ".text") {
            section = "code";
            out.push_back("section .text");
        } else if (target.rfind(".rodata", 0) == 0) {
            section = "rodata";
            out.push_back("section .text");
        } else if (target == ".data" || target.rfind(".data.", 0) == 0) {
            section = "data";
            out.push_back("section .data");
        } else if (target == ".bss" || target.rfind(".bss.", 0) == 0) {
            section = "bss";
            out.push_back("section .bss");
        } else if (target == "\".note.GNU-stack\"") {
            section = "none";
        } else {
            fail(statement.line, "unknown section", statement.text);
        }
        return;
    }
    if (section == "none")
        fail(statement.line, "content in a section that is not kept", statement.text);
    if (name == ".p2align") {
        // Code needs no alignment on x86; data keeps what it asks for.
        if (section != "code")
            out.push_back(std::string(section == "bss" ? "alignb " : "align ") +
                          std::to_string(1 << std::stoi(rest)));
        return;
    }
    if (name == ".comm") {
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t comma; (comma = rest.find(',', start)) != std::string::npos; start = comma + 1)
            parts.push_back(rest.substr(start, comma - start));
        parts.push_back(rest.substr(start));
        if (parts.size() != 3)
            fail(statement.line, "unknown directive form", statement.text);
        out.push_back("section .bss");
        out.push_back("alignb " + parts[2]);
        out.push_back(nasm_name(parts[0]) + ": resb " + parts[1]);
        out.push_back(section == "data"  ? "section .data"
                      : section == "bss" ? "section .bss"
                                         : "section .text");
        return;
    }
    if (name == ".zero") {
        // .zero N or .zero N,V: N bytes of V, 0 unless given.
        size_t comma = rest.find(',');
        std::string count = nasm_expression(rest.substr(0, comma), statement.line);
        std::string value = comma == std::string::npos
                                ? "0"
                                : nasm_expression(rest.substr(comma + 1), statement.line);
        if (section == "bss" && value != "0")
            fail(statement.line, "initialised data in .bss", statement.text);
        out.push_back(section == "bss" ? "resb " + count : "times " + count + " db " + value);
        return;
    }
    if (section == "bss")
        fail(statement.line, "initialised data in .bss", statement.text);
    if (name == ".asciz" || name == ".ascii") {
        out.push_back("db " + string_bytes(statement, name == ".asciz"));
        return;
    }
    const std::map<std::string, std::string> data = {
        {".byte", "db"}, {".short", "dw"}, {".long", "dd"}};
    auto found = data.find(name);
    if (found == data.end())
        fail(statement.line, "unknown directive", statement.text);
    out.push_back(found->second + " " + nasm_expression(rest, statement.line));
}

// Turns a quoted string into a list of decimal byte values, which spares quoting for NASM: "a\n"
// with terminated set gives 97,10,0.
std::string Lowerer::string_bytes(const Statement& statement, bool terminated) {
    const std::string& rest = statement.rest;
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
        fail(statement.line, "unknown string form", statement.text);
    std::vector<int> bytes;
    for (size_t i = 1; i + 1 < rest.size(); ++i) {
        char c = rest[i];
        if (c != '\\') {
            // Through unsigned char, a byte above 127 stays positive where char is signed.
            bytes.push_back(static_cast<unsigned char>(c));
            continue;
        }
        // The escape needs a character between the backslash and the closing quote; a backslash
        // right before that quote is refused.
        if (i + 2 >= rest.size())
            fail(statement.line, "unknown string escape", statement.text);
        char escape = rest[++i];
        const std::map<char, int> simple = {{'n', 10}, {'t', 9},   {'r', 13}, {'b', 8},
                                            {'f', 12}, {'\\', 92}, {'"', 34}, {'\'', 39}};
        if (auto found = simple.find(escape); found != simple.end()) {
            bytes.push_back(found->second);
        } else if (escape >= '0' && escape <= '7') {
            int value = 0;
            // Takes at most three octal digits and stops at the closing quote at the latest: \101
            // gives 65, and \12 before an a gives 10. The loop ends one past the last digit, so i
            // steps back for the outer loop's increment. Three digits reach 511, which the mask
            // cuts to a byte: \777 gives 255.
            for (int digits = 0; digits < 3 && rest[i] >= '0' && rest[i] <= '7'; ++digits)
                value = value * 8 + (rest[i++] - '0');
            --i;
            bytes.push_back(value & 0xFF);
        } else {
            fail(statement.line, "unknown string escape", statement.text);
        }
    }
    if (terminated)
        bytes.push_back(0);
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i)
        text += (i ? "," : "") + std::to_string(bytes[i]);
    return text.empty() ? "0" : text;
}

} // namespace msp430
