// Lowers parsed MSP430 statements to 8086 assembly for nasm: 8086
// instructions only, so the programs run on every PC that runs DOS.
//
// Registers: r1 is SP; r12, r13 and r14, the first arguments and the result,
// are AX, DX and CX. In each function the three callee-saved registers it uses
// most are SI, DI and BP; the other registers live in words of memory. BX is
// the scratch register of every rule. The code keeps DS = ES = SS.
#pragma once

#include "msp430_syntax.h"

#include <string>
#include <vector>

namespace msp430 {

// The nasm text of a whole file. Throws TranslationError, naming the line, on
// any instruction, operand form, directive or flag use no rule covers.
std::string lower(const std::vector<Statement>& statements);

} // namespace msp430
