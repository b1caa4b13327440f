#include "emitter.h"

#include "register_map.h"

namespace msp430 {

std::string size_word(Width width) {
    return width == Width::byte ? "byte" : "word";
}

void Emitter::emit(const std::string& line) {
    lines.push_back("    " + line);
    if (writes_bx_or_sp(line))
        bx_sp_depth_ = -1;
}

void Emitter::push(const std::string& operand) {
    lines.push_back("    push " + operand);
    ++depth_;
}

void Emitter::pop(const std::string& operand) {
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
            emit("mov bx, " + place.bx_source);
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

bool Emitter::writes_bx_or_sp(const std::string& line) {
    size_t space = line.find(' ');
    std::string mnemonic = line.substr(0, space);
    if (mnemonic == "call" || mnemonic == "push" || mnemonic == "pop")
        return true;
    if (space == std::string::npos)
        return false;
    std::string operands = line.substr(space + 1);
    std::string destination = operands.substr(0, operands.find(','));
    auto is_bx = [](const std::string& reg) { return reg == "bx" || reg == "bl" || reg == "bh"; };
    if (is_bx(destination) || destination == "sp")
        return true;
    if (mnemonic == "xchg") {
        std::string source = operands.substr(operands.find(',') + 2);
        return is_bx(source);
    }
    return false;
}

std::string spare_register(const Place& a, const Place& b, Width width, int line,
                           const std::string& text) {
    for (const char* reg : {"ax", "cx", "dx", "si", "di"}) {
        if (width == Width::byte && !has_byte_form(reg))
            continue;
        if (!a.names(reg) && !b.names(reg))
            return reg;
    }
    fail(line, "no spare register for this operand form", text);
}

} // namespace msp430
