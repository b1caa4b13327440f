/*
 * Appends assembly lines while tracking what BX holds, so that repeated loads of BX drop out and
 * stack operands allow for words pushed meanwhile. bx_copy_ names a register equal to BX, and
 * bx_sp_depth_ is the depth at which BX took SP, or -1. hold and release count pushed words in
 * depth_, which memory turns into byte offsets. memory may itself emit a load of BX, so it has to
 * be called before the line that uses its text is added.
 */
#include "emitter.h"

namespace msp430 {

std::string size_word(Width width) {
    return width == Width::byte ? "byte" : "word";
}

namespace {

bool is_copied(const std::string& reg) {
    for (const char* copied : {"ax", "cx", "dx", "si", "di", "bp"})
        if (reg == copied)
            return true;
    return false;
}

} // namespace

void Emitter::emit(const x86::Op& op) {
    const std::string load = "mov bx, ";
    if (!bx_copy_.empty() && op.text == load + bx_copy_)
        return;
    lines.push_back("    " + op.text);
    if (op.writes_bx || op.moves_sp)
        bx_sp_depth_ = -1;
    if (op.writes_unnamed || op.writes_bx)
        bx_copy_.clear();
    for (const std::string& written : op.writes)
        forget_copy_written(written);
    // The min keeps substr from throwing on a text shorter than the load. The new copy is recorded
    // after the writes are handled, since mov si, bx itself writes si and would erase it.
    std::string copied = op.text.substr(std::min(load.size(), op.text.size()));
    if (op.text.rfind(load, 0) == 0 && is_copied(copied))
        bx_copy_ = copied;
    else if (op.writes.size() == 1 && is_copied(op.writes[0]) &&
             op.text == "mov " + op.writes[0] + ", bx")
        bx_copy_ = op.writes[0];
}

void Emitter::forget_copy_written(const std::string& operand) {
    if (!bx_copy_.empty() && (operand == bx_copy_ || operand == x86::low_byte(bx_copy_) ||
                              operand == x86::high_byte(bx_copy_)))
        bx_copy_.clear();
}

// The label is reached by jumps from lines before it, with BX as it was
// there.
void Emitter::label(const std::string& name) {
    lines.push_back(name + ":");
    bx_copy_.clear();
}

void Emitter::hold(const std::string& operand) {
    lines.push_back("    push " + operand);
    ++depth_;
}

void Emitter::release(const std::string& operand) {
    lines.push_back("    pop " + operand);
    forget_copy_written(operand);
    if (operand == "bx")
        bx_copy_.clear();
    --depth_;
}

std::string Emitter::memory(const Place& place, Width width) {
    std::string base = place.base;
    int stack_depth = depth_;
    if (place.needs_bx()) {
        // BX keeps the SP it took even if hold has pushed since, so the depth of that time counts:
        // taken at depth 1 and used at depth 2, value 4 gives [bx+(4)+2].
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
    // BX is not offered, because memory loads addresses into it.
    for (const char* reg : {"ax", "cx", "dx", "si", "di"}) {
        if (width == Width::byte && !x86::has_byte_form(reg))
            continue;
        if (!a.names(reg) && !b.names(reg))
            return reg;
    }
    fail(statement.line, "no spare register for this operand form", statement.text);
}

} // namespace msp430
