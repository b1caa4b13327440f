// The entries of the DOS runtime (dos/runtime.asm) that a program may call
// without defining them, read from the runtime itself at build time.
#pragma once

#include <string>

namespace msp430 {

bool is_runtime_entry(const std::string& name);

} // namespace msp430
