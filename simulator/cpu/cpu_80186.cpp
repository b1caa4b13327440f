// The 80186 instruction table. The set is the 8086's with the 80186's
// additions (PUSHA, POPA, BOUND, PUSH immediate, IMUL immediate, INS, OUTS,
// shifts by an immediate count, ENTER, LEAVE), minus the 8086's POP CS and
// its undocumented aliases, and minus the coprocessor instructions, since the
// palmtop has no FPU. The clocks are the 80186 column of Intel's instruction
// set summary; where it gives a range (multiply, divide) the row takes its top.
#include "cpu_80186.h"

#include <array>
#include <cstdio>

namespace cpu_80186 {
namespace {
constexpr int8_t any = Form::any_reg;
constexpr Operand none = Operand::none;
constexpr Operand rm = Operand::any;
constexpr Operand mem = Operand::memory;
constexpr Timing fixed = Timing::fixed;
constexpr Timing branch = Timing::branch;
constexpr Timing string = Timing::string;

// first, last, reg, operand, timing, clocks, memory clocks, taken, each
constexpr Form forms[] = {
    // ADD OR ADC SBB AND SUB XOR CMP: r/m with a register, either way; the
    // accumulator with an immediate byte or word. Segment pushes and pops,
    // the decimal and ASCII adjusts.
    {0x00, 0x03, any, rm, fixed, 3, 10, 0, 0},
    {0x04, 0x04, any, none, fixed, 3, 0, 0, 0},
    {0x05, 0x05, any, none, fixed, 4, 0, 0, 0},
    {0x06, 0x06, any, none, fixed, 9, 0, 0, 0}, // PUSH ES
    {0x07, 0x07, any, none, fixed, 8, 0, 0, 0}, // POP ES
    {0x08, 0x0B, any, rm, fixed, 3, 10, 0, 0},
    {0x0C, 0x0C, any, none, fixed, 3, 0, 0, 0},
    {0x0D, 0x0D, any, none, fixed, 4, 0, 0, 0},
    {0x0E, 0x0E, any, none, fixed, 9, 0, 0, 0}, // PUSH CS
    {0x10, 0x13, any, rm, fixed, 3, 10, 0, 0},
    {0x14, 0x14, any, none, fixed, 3, 0, 0, 0},
    {0x15, 0x15, any, none, fixed, 4, 0, 0, 0},
    {0x16, 0x16, any, none, fixed, 9, 0, 0, 0}, // PUSH SS
    {0x17, 0x17, any, none, fixed, 8, 0, 0, 0}, // POP SS
    {0x18, 0x1B, any, rm, fixed, 3, 10, 0, 0},
    {0x1C, 0x1C, any, none, fixed, 3, 0, 0, 0},
    {0x1D, 0x1D, any, none, fixed, 4, 0, 0, 0},
    {0x1E, 0x1E, any, none, fixed, 9, 0, 0, 0}, // PUSH DS
    {0x1F, 0x1F, any, none, fixed, 8, 0, 0, 0}, // POP DS
    {0x20, 0x23, any, rm, fixed, 3, 10, 0, 0},
    {0x24, 0x24, any, none, fixed, 3, 0, 0, 0},
    {0x25, 0x25, any, none, fixed, 4, 0, 0, 0},
    {0x27, 0x27, any, none, fixed, 4, 0, 0, 0}, // DAA
    {0x28, 0x2B, any, rm, fixed, 3, 10, 0, 0},
    {0x2C, 0x2C, any, none, fixed, 3, 0, 0, 0},
    {0x2D, 0x2D, any, none, fixed, 4, 0, 0, 0},
    {0x2F, 0x2F, any, none, fixed, 4, 0, 0, 0}, // DAS
    {0x30, 0x33, any, rm, fixed, 3, 10, 0, 0},
    {0x34, 0x34, any, none, fixed, 3, 0, 0, 0},
    {0x35, 0x35, any, none, fixed, 4, 0, 0, 0},
    {0x37, 0x37, any, none, fixed, 8, 0, 0, 0}, // AAA
    {0x38, 0x3B, any, rm, fixed, 3, 10, 0, 0},
    {0x3C, 0x3C, any, none, fixed, 3, 0, 0, 0},
    {0x3D, 0x3D, any, none, fixed, 4, 0, 0, 0},
    {0x3F, 0x3F, any, none, fixed, 7, 0, 0, 0}, // AAS
    // INC, DEC, PUSH, POP of a word register (PUSH SP is judged apart).
    {0x40, 0x4F, any, none, fixed, 3, 0, 0, 0},
    {0x50, 0x5F, any, none, fixed, 10, 0, 0, 0},
    // The 80186's own: PUSHA, POPA, BOUND, PUSH immediate, IMUL immediate,
    // INS, OUTS.
    {0x60, 0x60, any, none, fixed, 36, 0, 0, 0},
    {0x61, 0x61, any, none, fixed, 51, 0, 0, 0},
    {0x62, 0x62, any, mem, fixed, 0, 35, 0, 0},
    {0x68, 0x68, any, none, fixed, 10, 0, 0, 0},
    {0x69, 0x69, any, rm, fixed, 25, 32, 0, 0},
    {0x6A, 0x6A, any, none, fixed, 10, 0, 0, 0},
    {0x6B, 0x6B, any, rm, fixed, 25, 32, 0, 0},
    {0x6C, 0x6F, any, none, string, 14, 0, 8, 8},
    // Conditional jumps.
    {0x70, 0x7F, any, none, branch, 4, 0, 13, 0},
    // ALU operations with an immediate (82h is 80h's twin); CMP only reads.
    {0x80, 0x83, 0, rm, fixed, 4, 16, 0, 0},
    {0x80, 0x83, 1, rm, fixed, 4, 16, 0, 0},
    {0x80, 0x83, 2, rm, fixed, 4, 16, 0, 0},
    {0x80, 0x83, 3, rm, fixed, 4, 16, 0, 0},
    {0x80, 0x83, 4, rm, fixed, 4, 16, 0, 0},
    {0x80, 0x83, 5, rm, fixed, 4, 16, 0, 0},
    {0x80, 0x83, 6, rm, fixed, 4, 16, 0, 0},
    {0x80, 0x83, 7, rm, fixed, 3, 10, 0, 0},
    {0x84, 0x85, any, rm, fixed, 3, 10, 0, 0}, // TEST
    {0x86, 0x87, any, rm, fixed, 4, 17, 0, 0}, // XCHG
    {0x88, 0x89, any, rm, fixed, 2, 12, 0, 0}, // MOV r/m, reg
    {0x8A, 0x8B, any, rm, fixed, 2, 9, 0, 0},  // MOV reg, r/m
    {0x8C, 0x8C, 0, rm, fixed, 2, 11, 0, 0},   // MOV r/m, ES CS SS DS
    {0x8C, 0x8C, 1, rm, fixed, 2, 11, 0, 0},
    {0x8C, 0x8C, 2, rm, fixed, 2, 11, 0, 0},
    {0x8C, 0x8C, 3, rm, fixed, 2, 11, 0, 0},
    {0x8D, 0x8D, any, mem, fixed, 0, 6, 0, 0}, // LEA
    {0x8E, 0x8E, 0, rm, fixed, 2, 9, 0, 0},    // MOV ES SS DS, r/m; never CS
    {0x8E, 0x8E, 2, rm, fixed, 2, 9, 0, 0},
    {0x8E, 0x8E, 3, rm, fixed, 2, 9, 0, 0},
    {0x8F, 0x8F, 0, rm, fixed, 10, 20, 0, 0},      // POP r/m
    {0x90, 0x90, any, none, fixed, 3, 0, 0, 0},    // NOP
    {0x91, 0x97, any, none, fixed, 3, 0, 0, 0},    // XCHG AX, reg
    {0x98, 0x98, any, none, fixed, 2, 0, 0, 0},    // CBW
    {0x99, 0x99, any, none, fixed, 4, 0, 0, 0},    // CWD
    {0x9A, 0x9A, any, none, fixed, 23, 0, 0, 0},   // CALL far
    {0x9C, 0x9C, any, none, fixed, 9, 0, 0, 0},    // PUSHF
    {0x9D, 0x9D, any, none, fixed, 8, 0, 0, 0},    // POPF
    {0x9E, 0x9E, any, none, fixed, 3, 0, 0, 0},    // SAHF
    {0x9F, 0x9F, any, none, fixed, 2, 0, 0, 0},    // LAHF
    {0xA0, 0xA1, any, none, fixed, 8, 0, 0, 0},    // MOV AL/AX, moffs
    {0xA2, 0xA3, any, none, fixed, 9, 0, 0, 0},    // MOV moffs, AL/AX
    {0xA4, 0xA5, any, none, string, 14, 0, 8, 8},  // MOVS
    {0xA6, 0xA7, any, none, string, 22, 0, 5, 22}, // CMPS
    {0xA8, 0xA8, any, none, fixed, 3, 0, 0, 0},    // TEST AL, imm
    {0xA9, 0xA9, any, none, fixed, 4, 0, 0, 0},    // TEST AX, imm
    {0xAA, 0xAB, any, none, string, 10, 0, 6, 9},  // STOS
    {0xAC, 0xAD, any, none, string, 12, 0, 6, 11}, // LODS
    {0xAE, 0xAF, any, none, string, 15, 0, 5, 15}, // SCAS
    {0xB0, 0xB7, any, none, fixed, 3, 0, 0, 0},    // MOV reg8, imm
    {0xB8, 0xBF, any, none, fixed, 4, 0, 0, 0},    // MOV reg16, imm
    // Shifts and rotates by an immediate count (80186), RET, LES, LDS,
    // MOV r/m, imm, ENTER and LEAVE (80186), far RET, INT, INTO, IRET.
    {0xC0, 0xC1, 0, rm, Timing::shift_count, 5, 17, 0, 1},
    {0xC0, 0xC1, 1, rm, Timing::shift_count, 5, 17, 0, 1},
    {0xC0, 0xC1, 2, rm, Timing::shift_count, 5, 17, 0, 1},
    {0xC0, 0xC1, 3, rm, Timing::shift_count, 5, 17, 0, 1},
    {0xC0, 0xC1, 4, rm, Timing::shift_count, 5, 17, 0, 1},
    {0xC0, 0xC1, 5, rm, Timing::shift_count, 5, 17, 0, 1},
    {0xC0, 0xC1, 7, rm, Timing::shift_count, 5, 17, 0, 1},
    {0xC2, 0xC2, any, none, fixed, 18, 0, 0, 0},
    {0xC3, 0xC3, any, none, fixed, 16, 0, 0, 0},
    {0xC4, 0xC5, any, mem, fixed, 0, 18, 0, 0},
    {0xC6, 0xC6, 0, rm, fixed, 3, 12, 0, 0},
    {0xC7, 0xC7, 0, rm, fixed, 4, 13, 0, 0},
    {0xC8, 0xC8, any, none, Timing::enter, 15, 0, 0, 0},
    {0xC9, 0xC9, any, none, fixed, 8, 0, 0, 0},
    {0xCA, 0xCA, any, none, fixed, 25, 0, 0, 0},
    {0xCB, 0xCB, any, none, fixed, 22, 0, 0, 0},
    {0xCC, 0xCC, any, none, fixed, 45, 0, 0, 0},
    {0xCD, 0xCD, any, none, fixed, 47, 0, 0, 0},
    {0xCE, 0xCE, any, none, branch, 4, 0, 48, 0},
    {0xCF, 0xCF, any, none, fixed, 28, 0, 0, 0},
    // Shifts and rotates by 1 and by CL (reg 6 is undefined), AAM, AAD, XLAT.
    {0xD0, 0xD1, 0, rm, fixed, 2, 15, 0, 0},
    {0xD0, 0xD1, 1, rm, fixed, 2, 15, 0, 0},
    {0xD0, 0xD1, 2, rm, fixed, 2, 15, 0, 0},
    {0xD0, 0xD1, 3, rm, fixed, 2, 15, 0, 0},
    {0xD0, 0xD1, 4, rm, fixed, 2, 15, 0, 0},
    {0xD0, 0xD1, 5, rm, fixed, 2, 15, 0, 0},
    {0xD0, 0xD1, 7, rm, fixed, 2, 15, 0, 0},
    {0xD2, 0xD3, 0, rm, Timing::shift_cl, 5, 17, 0, 1},
    {0xD2, 0xD3, 1, rm, Timing::shift_cl, 5, 17, 0, 1},
    {0xD2, 0xD3, 2, rm, Timing::shift_cl, 5, 17, 0, 1},
    {0xD2, 0xD3, 3, rm, Timing::shift_cl, 5, 17, 0, 1},
    {0xD2, 0xD3, 4, rm, Timing::shift_cl, 5, 17, 0, 1},
    {0xD2, 0xD3, 5, rm, Timing::shift_cl, 5, 17, 0, 1},
    {0xD2, 0xD3, 7, rm, Timing::shift_cl, 5, 17, 0, 1},
    {0xD4, 0xD4, any, none, fixed, 19, 0, 0, 0},
    {0xD5, 0xD5, any, none, fixed, 15, 0, 0, 0},
    {0xD7, 0xD7, any, none, fixed, 11, 0, 0, 0},
    // LOOPNE, LOOPE, LOOP, JCXZ; IN and OUT; CALL and JMP.
    {0xE0, 0xE2, any, none, branch, 6, 0, 16, 0},
    {0xE3, 0xE3, any, none, branch, 5, 0, 15, 0},
    {0xE4, 0xE5, any, none, fixed, 10, 0, 0, 0},
    {0xE6, 0xE7, any, none, fixed, 9, 0, 0, 0},
    {0xE8, 0xE8, any, none, fixed, 15, 0, 0, 0},
    {0xE9, 0xEB, any, none, fixed, 14, 0, 0, 0},
    {0xEC, 0xED, any, none, fixed, 8, 0, 0, 0},
    {0xEE, 0xEF, any, none, fixed, 7, 0, 0, 0},
    // HLT, CMC; TEST, NOT, NEG, MUL, IMUL, DIV, IDIV (reg 1 is undefined);
    // the flag instructions; INC and DEC of r/m; indirect CALL and JMP, PUSH.
    {0xF4, 0xF5, any, none, fixed, 2, 0, 0, 0},
    {0xF6, 0xF7, 0, rm, fixed, 4, 10, 0, 0},
    {0xF6, 0xF7, 2, rm, fixed, 3, 10, 0, 0},
    {0xF6, 0xF7, 3, rm, fixed, 3, 10, 0, 0},
    {0xF6, 0xF6, 4, rm, fixed, 28, 34, 0, 0},
    {0xF7, 0xF7, 4, rm, fixed, 37, 43, 0, 0},
    {0xF6, 0xF6, 5, rm, fixed, 28, 34, 0, 0},
    {0xF7, 0xF7, 5, rm, fixed, 37, 43, 0, 0},
    {0xF6, 0xF6, 6, rm, fixed, 29, 35, 0, 0},
    {0xF7, 0xF7, 6, rm, fixed, 38, 44, 0, 0},
    {0xF6, 0xF6, 7, rm, fixed, 52, 58, 0, 0},
    {0xF7, 0xF7, 7, rm, fixed, 61, 67, 0, 0},
    {0xF8, 0xFD, any, none, fixed, 2, 0, 0, 0},
    {0xFE, 0xFF, 0, rm, fixed, 3, 15, 0, 0},
    {0xFE, 0xFF, 1, rm, fixed, 3, 15, 0, 0},
    {0xFF, 0xFF, 2, rm, fixed, 13, 19, 0, 0},
    {0xFF, 0xFF, 3, mem, fixed, 0, 38, 0, 0},
    {0xFF, 0xFF, 4, rm, fixed, 11, 17, 0, 0},
    {0xFF, 0xFF, 5, mem, fixed, 0, 26, 0, 0},
    {0xFF, 0xFF, 6, rm, fixed, 10, 16, 0, 0},
};

constexpr size_t form_count = sizeof forms / sizeof forms[0];
constexpr uint8_t no_form = 0xFF;
static_assert(form_count < no_form);

// For each opcode and ModRM reg field, the row that holds it.
constexpr std::array<uint8_t, 256 * 8> build_index() {
    std::array<uint8_t, 256 * 8> index{};
    for (uint8_t& entry : index)
        entry = no_form;
    for (size_t row = 0; row < form_count; ++row)
        for (unsigned opcode = forms[row].first; opcode <= forms[row].last; ++opcode)
            for (int reg = 0; reg < 8; ++reg)
                if (forms[row].reg == Form::any_reg || forms[row].reg == reg)
                    index[opcode * 8 + static_cast<unsigned>(reg)] = static_cast<uint8_t>(row);
    return index;
}
constexpr std::array<uint8_t, 256 * 8> form_index = build_index();

// Each opcode is either in no row or in rows that agree on taking a ModRM byte.
constexpr bool rows_agree_on_modrm() {
    for (size_t a = 0; a < form_count; ++a)
        for (size_t b = 0; b < form_count; ++b)
            if (forms[a].first <= forms[b].last && forms[b].first <= forms[a].last &&
                (forms[a].operand == Operand::none) != (forms[b].operand == Operand::none))
                return false;
    return true;
}
static_assert(rows_agree_on_modrm());

constexpr uint8_t operand_size = 0x66;
constexpr uint8_t address_size = 0x67;
constexpr uint8_t lock_prefix = 0xF0;
constexpr uint8_t repne_prefix = 0xF2;
constexpr uint8_t rep_prefix = 0xF3;
constexpr uint8_t two_byte_escape = 0x0F;
constexpr uint8_t wait_opcode = 0x9B;
constexpr uint8_t push_sp_opcode = 0x54;
constexpr uint8_t push_sp_modrm = 0xF4; // FF /6 with r/m = SP

bool segment_override(uint8_t byte) {
    return byte == 0x26 || byte == 0x2E || byte == 0x36 || byte == 0x3E;
}

bool register_operand(uint8_t modrm) {
    return modrm >> 6 == 3;
}

// Bytes of displacement that a ModRM byte brings along.
size_t displacement_size(uint8_t modrm) {
    switch (modrm >> 6) {
    case 0:
        return (modrm & 7) == 6 ? 2 : 0;
    case 1:
        return 1;
    case 2:
        return 2;
    default:
        return 0;
    }
}

const Form* first_row(uint8_t opcode) {
    for (unsigned reg = 0; reg < 8; ++reg)
        if (form_index[opcode * 8u + reg] != no_form)
            return &forms[form_index[opcode * 8u + reg]];
    return nullptr;
}
} // namespace

Instruction decode(const uint8_t* bytes, size_t size) {
    Instruction result;
    size_t at = 0;
    for (; at < size; ++at) {
        uint8_t byte = bytes[at];
        if (byte == 0x64 || byte == 0x65 || byte == operand_size || byte == address_size) {
            result.verdict = Verdict::prefix_386;
            result.opcode = byte;
            result.opcode_offset = at;
            return result;
        }
        if (segment_override(byte) || byte == lock_prefix)
            ++result.overrides;
        else if (byte == rep_prefix || byte == repne_prefix)
            result.repeated = true;
        else
            break;
    }
    if (at == size)
        return result;
    result.opcode = bytes[at];
    result.opcode_offset = at;
    if (result.opcode == two_byte_escape) {
        result.verdict = Verdict::two_byte_opcode;
        return result;
    }
    if (result.opcode == wait_opcode || (result.opcode & 0xF8) == 0xD8) {
        result.verdict = Verdict::coprocessor;
        return result;
    }
    if (result.opcode == push_sp_opcode) {
        result.verdict = Verdict::push_sp;
        return result;
    }
    const Form* form = first_row(result.opcode);
    if (form == nullptr) {
        result.verdict = Verdict::undefined;
        return result;
    }
    if (form->operand != Operand::none) {
        if (at + 1 == size)
            return result;
        result.modrm = bytes[at + 1];
        if (result.opcode == 0xFF && result.modrm == push_sp_modrm) {
            result.verdict = Verdict::push_sp;
            return result;
        }
        uint8_t row = form_index[result.opcode * 8u + ((result.modrm >> 3) & 7)];
        form = row == no_form ? nullptr : &forms[row];
        if (form == nullptr ||
            (form->operand == Operand::memory && register_operand(result.modrm))) {
            result.verdict = Verdict::undefined;
            return result;
        }
    }
    // REP before anything but a string instruction is undefined on the 80186.
    result.verdict =
        result.repeated && form->timing != Timing::string ? Verdict::stray_repeat : Verdict::in_set;
    result.form = result.verdict == Verdict::in_set ? form : nullptr;
    return result;
}

std::string outside_reason(const Instruction& instruction) {
    char text[96];
    unsigned byte = instruction.opcode;
    switch (instruction.verdict) {
    case Verdict::in_set:
        return "";
    case Verdict::prefix_386:
        std::snprintf(text, sizeof text, "the 80186 has no prefix %02Xh (%s)", byte,
                      byte == operand_size   ? "operand size"
                      : byte == address_size ? "address size"
                      : byte == 0x64         ? "segment FS"
                                             : "segment GS");
        break;
    case Verdict::two_byte_opcode:
        std::snprintf(text, sizeof text, "the 80186 has no two-byte opcodes (0Fh)");
        break;
    case Verdict::coprocessor:
        std::snprintf(text, sizeof text, "coprocessor instruction %02Xh; the palmtop has no FPU",
                      byte);
        break;
    case Verdict::push_sp:
        std::snprintf(text, sizeof text,
                      "PUSH SP pushes the decremented SP on the 80186, not the emulated value");
        break;
    case Verdict::undefined:
        if (first_row(instruction.opcode) == nullptr)
            std::snprintf(text, sizeof text, "the 80186 has no opcode %02Xh", byte);
        else if (form_index[byte * 8u + ((instruction.modrm >> 3) & 7)] != no_form)
            std::snprintf(text, sizeof text, "the 80186 has no register form of opcode %02Xh",
                          byte);
        else
            std::snprintf(text, sizeof text, "the 80186 has no opcode %02Xh /%u", byte,
                          (instruction.modrm >> 3) & 7u);
        break;
    case Verdict::stray_repeat:
        std::snprintf(text, sizeof text, "REP before opcode %02Xh, which is no string instruction",
                      byte);
        break;
    case Verdict::incomplete:
        std::snprintf(text, sizeof text, "the instruction runs past the end of memory");
        break;
    }
    return text;
}

unsigned clocks(const Instruction& instruction, const uint8_t* bytes, uint16_t cx, bool taken,
                bool repetition) {
    const Form& form = *instruction.form;
    bool memory = form.operand != Operand::none && !register_operand(instruction.modrm);
    unsigned count = (memory ? form.memory_clocks : form.clocks) + 2 * instruction.overrides;
    const uint8_t* after_modrm = bytes + instruction.opcode_offset + 2;
    switch (form.timing) {
    case Timing::fixed:
        return count;
    case Timing::branch:
        return taken ? form.taken : form.clocks;
    case Timing::string:
        if (!instruction.repeated)
            return count;
        return (repetition ? 0 : form.taken + 2 * instruction.overrides) +
               (cx != 0 ? form.each : 0);
    case Timing::shift_count:
        // The 80186 takes shift counts modulo 32.
        return count + form.each * (after_modrm[displacement_size(instruction.modrm)] & 31u);
    case Timing::shift_cl:
        return count + form.each * (cx & 31u);
    case Timing::enter: {
        // ENTER imm16, imm8: `clocks` at nesting level 0, 25 at level 1, and
        // 22 plus 16 per level above the first; the level is taken modulo 32.
        unsigned level = bytes[instruction.opcode_offset + 3] & 31u;
        return level == 0 ? form.clocks : level == 1 ? 25 : 22 + 16 * (level - 1);
    }
    }
    return count;
}

} // namespace cpu_80186
