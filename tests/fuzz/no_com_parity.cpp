// Built while the project has no CPU emulator: the host checks run alone.
#include "com_parity.h"

bool com_sampled(const uint8_t*, size_t) {
    return false;
}

std::string com_fault(const FuzzCase&, const DosMachine&, const ToolRun&, const DosMachine&) {
    return "";
}
