/*
 * Splits assembly text into labels, directives and instructions with parsed operands, one source
 * line at a time. Names and expressions are rewritten to nasm's spelling on the way, so later
 * passes can print operand values as they are. A directive's arguments stay raw text. The first
 * thing not understood ends the parse through fail(), with the line number and the text concerned.
 */
#include "msp430_syntax.h"

#include <cctype>
#include <sstream>

namespace msp430 {

// Never returns. Functions such as parse_operand and Lowerer::instruction end in a call to it with
// no return statement behind.
void fail(int line, const std::string& message, const std::string& text) {
    throw TranslationError{line, message, text};
}

namespace {

bool is_name_start(char c) {
    // The cast matters: isalpha and isdigit are undefined for negative values, which a plain char
    // above 127 may have.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$';
}
bool is_name_char(char c) {
    return is_name_start(c) || std::isdigit(static_cast<unsigned char>(c));
}

std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    // A carriage return is dropped at the end only, which takes care of lines ending in \r\n.
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The line without its comment; a ';' inside a string is part of it.
std::string strip_comment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // The character after a backslash is passed over, so \" does not close the string: in
        // "a\";b" the ';' is still text.
        if (quoted && line[i] == '\\')
            ++i;
        else if (line[i] == '"')
            quoted = !quoted;
        else if (!quoted && line[i] == ';')
            return line.substr(0, i);
    }
    return line;
}

// rN, or -1 when the text is not a register name.
int register_number(const std::string& text) {
    // At most two digits get through, so the number cannot overflow; r16 to r99 are turned down at
    // the end.
    if (text.size() < 2 || text.size() > 3 || text[0] != 'r')
        return -1;
    int number = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return -1;
        number = number * 10 + (text[i] - '0');
    }
    return number <= 15 ? number : -1;
}

Operand parse_operand(const std::string& raw, int line, const std::string& text) {
    std::string operand = trim(raw);
    if (operand.empty())
        fail(line, "empty operand", text);
    // Tested before names, as r12 would also pass for a label.
    if (int reg = register_number(operand); reg >= 0)
        return {Mode::reg, reg, ""};
    if (operand[0] == '#')
        return {Mode::imm, -1, nasm_expression(operand.substr(1), line)};
    if (operand[0] == '&')
        return {Mode::absolute, -1, nasm_expression(operand.substr(1), line)};
    // @r5 becomes the indexed form 0(r5), so later code has one case fewer; @r5+ keeps a mode of
    // its own. For a lone "@" or "@+" the register text is empty, which is refused.
    if (operand[0] == '@') {
        bool increment = operand.back() == '+';
        int reg = register_number(operand.substr(1, operand.size() - (increment ? 2 : 1)));
        if (reg < 0)
            fail(line, "unknown operand form", text);
        return {increment ? Mode::autoinc : Mode::indexed, reg, increment ? "" : "0"};
    }
    // In 4(r1) the '(' is at 1, so the register text is the 2 characters from 2 on and the offset
    // is "4". An offset is required: (r1) is refused.
    if (operand.back() == ')') {
        size_t open = operand.rfind('(');
        int reg = open == std::string::npos
                      ? -1
                      : register_number(operand.substr(open + 1, operand.size() - open - 2));
        if (reg < 0 || open == 0)
            fail(line, "unknown operand form", text);
        return {Mode::indexed, reg, nasm_expression(operand.substr(0, open), line)};
    }
    // A bare operand must be a name from end to end, so name+2 without a '#' or '&' is refused.
    if (is_name_start(operand[0])) {
        for (char c : operand)
            if (!is_name_char(c))
                fail(line, "unknown operand form", text);
        return {Mode::label, -1, nasm_name(operand)};
    }
    fail(line, "unknown operand form", text);
}

// Splits "a, b" at the commas outside parentheses.
std::vector<std::string> split_operands(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    int depth = 0;
    for (char c : text) {
        if (c == '(')
            ++depth;
        if (c == ')')
            --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // Blank text gives no operands at all, but "a," gives two, the second empty, which
    // parse_operand then refuses.
    if (!trim(part).empty() || !parts.empty())
        parts.push_back(part);
    return parts;
}

} // namespace

std::string nasm_name(const std::string& name) {
    // nasm ties a name with a leading dot to the last ordinary label before it. The underscore
    // makes .L4 the independent name _.L4, and every use has to pass through here to match its
    // definition.
    return name[0] == '.' ? "_" + name : name;
}

std::string nasm_expression(const std::string& expression, int line) {
    std::string text = trim(expression);
    std::string out;
    size_t i = 0;
    // Terms and signs take turns: true while a number or name must come next. ".L4+2" becomes
    // "_.L4+2".
    bool expect_term = true;
    while (i < text.size()) {
        char c = text[i];
        // Signs in front of a term are copied without ending the wait for it, so "-2" and "4+-2"
        // pass.
        if (expect_term && (c == '-' || c == '+')) {
            out += c;
            ++i;
            continue;
        }
        // Decimal digits only: in "0x10" the x follows a finished term and is refused, as is a
        // blank inside the expression.
        if (expect_term && std::isdigit(static_cast<unsigned char>(c))) {
            size_t start = i;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
                ++i;
            out += text.substr(start, i - start);
        } else if (expect_term && is_name_start(c)) {
            size_t start = i;
            while (i < text.size() && is_name_char(text[i]))
                ++i;
            out += nasm_name(text.substr(start, i - start));
        } else if (!expect_term && (c == '+' || c == '-')) {
            out += c;
            ++i;
            expect_term = true;
            continue;
        } else {
            fail(line, "unknown expression", expression);
        }
        expect_term = false;
    }
    // Catches an empty expression and one that ends in a sign.
    if (expect_term)
        fail(line, "unknown expression", expression);
    return out;
}

std::vector<Statement> parse(const std::string& source) {
    std::vector<Statement> statements;
    std::istringstream in(source);
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        std::string text = trim(strip_comment(raw));
        // A line may hold several labels and then one directive or instruction. A label leaves the
        // rest of the line for the next round; the other two end the loop.
        while (!text.empty()) {
            size_t name_end = 0;
            while (name_end < text.size() && is_name_char(text[name_end]))
                ++name_end;
            // Labels are tested before directives, since .L4: begins with a dot as well.
            if (name_end > 0 && name_end < text.size() && text[name_end] == ':') {
                statements.push_back({Statement::Kind::label,
                                      line,
                                      raw,
                                      nasm_name(text.substr(0, name_end)),
                                      "",
                                      {}});
                text = trim(text.substr(name_end + 1));
                continue;
            }
            size_t split = text.find_first_of(" \t");
            std::string word = text.substr(0, split);
            std::string rest = split == std::string::npos ? "" : trim(text.substr(split));
            if (word[0] == '.') {
                statements.push_back({Statement::Kind::directive, line, raw, word, rest, {}});
                break;
            }
            Instruction instruction;
            instruction.opcode = word;
            // For "mov.b" the dot is second from the end, leaving "mov" and a byte width. Without
            // a suffix the width keeps its default.
            if (word.size() > 2 && word[word.size() - 2] == '.') {
                char suffix = word.back();
                if (suffix != 'b' && suffix != 'w')
                    fail(line, "unknown instruction", raw);
                instruction.opcode = word.substr(0, word.size() - 2);
                instruction.width = suffix == 'b' ? Width::byte : Width::word;
            }
            for (const std::string& operand : split_operands(rest))
                instruction.operands.push_back(parse_operand(operand, line, raw));
            statements.push_back(
                {Statement::Kind::instruction, line, raw, "", "", std::move(instruction)});
            break;
        }
    }
    return statements;
}

// Collects the names in an expression by cutting it at signs and parentheses: "_.L4-tab+2" adds
// _.L4 and tab. Terms that begin with a digit are numbers, and the empty term before a leading
// sign is skipped.
void add_names(const std::string& expression, std::set<std::string>& names) {
    for (size_t i = 0; i < expression.size();) {
        size_t end = i;
        while (end < expression.size() && expression[end] != '+' && expression[end] != '-' &&
               expression[end] != '(' && expression[end] != ')')
            ++end;
        std::string term = expression.substr(i, end - i);
        if (!term.empty() && !std::isdigit(static_cast<unsigned char>(term[0])))
            names.insert(term);
        i = end + 1;
    }
}

// Directive names are stored as written, without nasm_name, so they are compared with their dot.
// String directives such as .ascii give false.
bool is_data(const Statement& statement) {
    return statement.kind == Statement::Kind::directive &&
           (statement.name == ".short" || statement.name == ".long" || statement.name == ".byte");
}

} // namespace msp430
