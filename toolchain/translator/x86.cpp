/*
 * Builds instruction texts together with a record of what they change, so a caller need not parse
 * the text again. BX and SP are recognised by comparing operand strings, so registers must be
 * passed as bare lowercase names.
 */
#include "x86.h"

namespace msp430::x86 {

namespace {

bool is_bx(const std::string& operand) {
    return operand == "bx" || operand == "bl" || operand == "bh";
}

} // namespace

Op op(const std::string& mnemonic, const std::string& destination, const std::string& source) {
    return {mnemonic + " " + destination + ", " + source,
            is_bx(destination),
            destination == "sp",
            {destination}};
}

Op op(const std::string& mnemonic, const std::string& destination) {
    return {mnemonic + " " + destination, is_bx(destination), destination == "sp", {destination}};
}

Op compare(const std::string& mnemonic, const std::string& a, const std::string& b) {
    // Nothing is marked as written, so comparing BX does not discard what is known of its value.
    return {mnemonic + " " + a + ", " + b, false, false, {}};
}

Op exchange(const std::string& a, const std::string& b) {
    return {"xchg " + a + ", " + b, is_bx(a) || is_bx(b), a == "sp" || b == "sp", {a, b}};
}

Op jump(const std::string& mnemonic, const std::string& label) {
    return {mnemonic + " " + label, false, false, {}};
}

Op call(const std::string& target) {
    // SP does not count as moved, since the return takes the pushed address off again.
    return {"call " + target, true, false, {}, true};
}

Op push(const std::string& source) {
    return {"push " + source, false, true, {}};
}

Op pop(const std::string& destination) {
    return {"pop " + destination, is_bx(destination), true, {destination}};
}

Op plain(const std::string& mnemonic) {
    return {mnemonic, false, false, {}, true};
}

bool has_byte_form(const std::string& reg) {
    return reg == "ax" || reg == "bx" || reg == "cx" || reg == "dx";
}
std::string low_byte(const std::string& reg) {
    // ax gives al. Check has_byte_form first: si would give sl, which is no register.
    return std::string(1, reg[0]) + "l";
}
std::string high_byte(const std::string& reg) {
    return std::string(1, reg[0]) + "h";
}
bool can_be_base(const std::string& reg) {
    // BX can address memory too, but is left out because place uses it as the scratch copy.
    return reg == "si" || reg == "di" || reg == "bp";
}

} // namespace msp430::x86
