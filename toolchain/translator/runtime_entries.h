// The entries of the DOS runtime (dos/runtime.asm) that a program may call
// without defining them, read from the runtime itself at build time.
#pragma once

#include <cstdint>
#include <string>

namespace msp430 {

bool is_runtime_entry(const std::string& name);

// By register bit, the arguments of which the entry reads only the low byte,
// as its comment in the runtime says ("; NAME takes a byte in AL.").
uint16_t runtime_byte_arguments(const std::string& name);

} // namespace msp430
