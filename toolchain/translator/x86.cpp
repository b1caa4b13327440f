#include "x86.h"

namespace msp430::x86 {

namespace {

bool is_bx(const std::string& operand) {
    return operand == "bx" || operand == "bl" || operand == "bh";
}

} // namespace

Op op(const std::string& mnemonic, const Arg& destination, const Arg& source) {
    const std::string& d = destination.text;
    return {mnemonic + " " + d + ", " + source.text, is_bx(d), d == "sp", {d}};
}

Op op(const std::string& mnemonic, const Arg& destination) {
    const std::string& d = destination.text;
    return {mnemonic + " " + d, is_bx(d), d == "sp", {d}};
}

Op compare(const std::string& mnemonic, const Arg& a, const Arg& b) {
    return {mnemonic + " " + a.text + ", " + b.text, false, false, {}};
}

Op exchange(const Arg& a, const Arg& b) {
    const std::string& x = a.text;
    const std::string& y = b.text;
    return {"xchg " + x + ", " + y, is_bx(x) || is_bx(y), x == "sp" || y == "sp", {x, y}};
}

Op jump(const std::string& mnemonic, const std::string& label) {
    return {mnemonic + " " + label, false, false, {}};
}

Op call(const Arg& target) {
    return {"call " + target.text, true, false, {}, true};
}

Op push(const Arg& source) {
    return {"push " + source.text, false, true, {}};
}

Op pop(const Arg& destination) {
    const std::string& d = destination.text;
    return {"pop " + d, is_bx(d), true, {d}};
}

Op plain(const std::string& mnemonic) {
    return {mnemonic, false, false, {}, true};
}

std::string name(Reg reg) {
    static const char* const names[] = {"ax", "bx", "cx", "dx", "si", "di", "bp", "sp"};
    return names[static_cast<size_t>(reg)];
}

std::string low_byte(Reg reg) {
    return name(reg).substr(0, 1) + "l";
}

std::string high_byte(Reg reg) {
    return name(reg).substr(0, 1) + "h";
}

std::optional<Reg> named(const std::string& operand) {
    for (Reg reg : {Reg::ax, Reg::bx, Reg::cx, Reg::dx, Reg::si, Reg::di, Reg::bp, Reg::sp})
        if (operand == name(reg))
            return reg;
    return std::nullopt;
}

bool has_byte_form(Reg reg) {
    return reg == Reg::ax || reg == Reg::bx || reg == Reg::cx || reg == Reg::dx;
}

bool can_be_base(Reg reg) {
    return reg == Reg::si || reg == Reg::di || reg == Reg::bp;
}

} // namespace msp430::x86
