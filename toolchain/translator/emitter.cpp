#include "emitter.h"

namespace msp430 {

std::string size_word(Width width) {
    return width == Width::byte ? "byte" : "word";
}

namespace {

// The register an operand's text names, where BX may hold a copy of it.
std::optional<x86::Reg> copied(const std::string& operand) {
    std::optional<x86::Reg> reg = x86::named(operand);
    if (reg == x86::Reg::bx || reg == x86::Reg::sp)
        return std::nullopt;
    return reg;
}

} // namespace

void Emitter::emit(const x86::Op& op) {
    const std::string load = "mov bx, ";
    if (bx_copy_ && op.text == load + x86::name(*bx_copy_))
        return;
    lines.push_back("    " + op.text);
    if (op.writes_bx || op.moves_sp)
        bx_sp_depth_ = -1;
    if (op.writes_unnamed || op.writes_bx)
        bx_copy_.reset();
    for (const std::string& written : op.writes)
        forget_copy_written(written);
    std::optional<x86::Reg> loaded = copied(op.text.substr(std::min(load.size(), op.text.size())));
    if (op.text.rfind(load, 0) == 0 && loaded)
        bx_copy_ = loaded;
    else if (op.writes.size() == 1 && copied(op.writes[0]) &&
             op.text == "mov " + op.writes[0] + ", bx")
        bx_copy_ = copied(op.writes[0]);
}

void Emitter::forget_copy_written(const std::string& operand) {
    if (bx_copy_ && (operand == x86::name(*bx_copy_) || operand == x86::low_byte(*bx_copy_) ||
                     operand == x86::high_byte(*bx_copy_)))
        bx_copy_.reset();
}

// The label is reached by jumps from lines before it, with BX as it was
// there.
void Emitter::label(const std::string& name) {
    lines.push_back(name + ":");
    bx_copy_.reset();
}

void Emitter::hold(const x86::Arg& operand) {
    lines.push_back("    push " + operand.text);
    ++depth_;
}

void Emitter::release(const x86::Arg& operand) {
    lines.push_back("    pop " + operand.text);
    forget_copy_written(operand.text);
    if (operand.text == "bx")
        bx_copy_.reset();
    --depth_;
}

std::string Emitter::memory(const Place& place, Width width) {
    std::string base = place.base ? x86::name(*place.base) : "";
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

x86::Reg spare_register(const Place& a, const Place& b, Width width, const Statement& statement) {
    for (x86::Reg reg : {x86::Reg::ax, x86::Reg::cx, x86::Reg::dx, x86::Reg::si, x86::Reg::di}) {
        if (width == Width::byte && !x86::has_byte_form(reg))
            continue;
        if (!a.names(reg) && !b.names(reg))
            return reg;
    }
    fail(statement.line, "no spare register for this operand form", statement.text);
}

} // namespace msp430
