#include "emitter.h"

namespace msp430 {

std::string size_word(Width width) {
    return width == Width::byte ? "byte" : "word";
}

void Emitter::emit(const x86::Op& op) {
    lines.push_back("    " + op.text);
    if (op.writes_bx || op.moves_sp)
        bx_sp_depth_ = -1;
}

void Emitter::label(const std::string& name) {
    lines.push_back(name + ":");
}

void Emitter::hold(const std::string& operand) {
    lines.push_back("    push " + operand);
    ++depth_;
}

void Emitter::release(const std::string& operand) {
    lines.push_back("    pop " + operand);
    --depth_;
}

std::string Emitter::memory(const Place& place, Width width) {
    std::string base = place.base;
    int stack_depth = depth_;
    if (place.needs_bx()) {
        if (place.bx_source == "sp" && bx_sp_depth_ >= 0) {
            stack_depth = bx_sp_depth_;
        } else {
            emit(x86::op("mov", "bx", place.bx_source));
            if (place.bx_source == "sp")
                bx_sp_depth_ = depth_;
        }
        base = "bx";
    }
    std::string address = base;
    if (!place.value.empty() && place.value != "0")
        address += (address.empty() ? "" : "+") + ("(" + place.value + ")");
    if (place.stack && stack_depth > 0)
        address += "+" + std::to_string(2 * stack_depth);
    return size_word(width) + " [" + (address.empty() ? "0" : address) + "]";
}

std::string spare_register(const Place& a, const Place& b, Width width,
                           const Statement& statement) {
    for (const char* reg : {"ax", "cx", "dx", "si", "di"}) {
        if (width == Width::byte && !x86::has_byte_form(reg))
            continue;
        if (!a.names(reg) && !b.names(reg))
            return reg;
    }
    fail(statement.line, "no spare register for this operand form", statement.text);
}

} // namespace msp430
