// Capstone decodes the instruction; it knows every x86 generation, so it can
// name the instructions that the 80186 lacks.
#include "disassembly.h"

#include <capstone/capstone.h>

#include <cstdio>

namespace {
// "%02X" promotes each byte to an unsigned value, so 0Ah prints as "0A" and the bytes 66h B8h give
// "66 B8".
std::string hex(const uint8_t* bytes, size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        // Room for the longest piece: a blank, two digits and the terminator.
        char byte[4];
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += byte;
    }
    return text;
}
} // namespace

std::string disassemble(const uint8_t* bytes, size_t size, uint16_t ip) {
    csh handle;
    if (cs_open(CS_ARCH_X86, CS_MODE_16, &handle) != CS_ERR_OK)
        return hex(bytes, size);
    cs_insn* instruction = nullptr;
    std::string text;
    if (cs_disasm(handle, bytes, size, ip, 1, &instruction) == 1) {
        text = std::string(instruction->mnemonic) + (instruction->op_str[0] != '\0' ? " " : "") +
               instruction->op_str + " (" + hex(bytes, instruction->size) + ")";
        // Capstone allocates the array only when it decoded something, and the text above has been
        // copied out of it by now.
        cs_free(instruction, 1);
    } else {
        text = hex(bytes, size);
    }
    cs_close(&handle);
    return text;
}
