// INT 21h of the simulated DOS as a program under the CPU emulator calls it:
// the registers of the call in, the registers of its return out.
#pragma once

#include "dos_machine.h"

#include <cstdint>
#include <functional>
#include <string>

struct DosRegisters {
    uint16_t ax, bx, cx, dx, si, ds, es;
    bool carry;
};

// The program's side of a call: where its standard output goes, and why DOS
// may not write a byte for it ("" when it may).
struct DosCaller {
    std::string& output;
    std::function<std::string(uint32_t linear)> write_fault;
};

struct DosCallResult {
    enum End { returned, exited, refused } end;
    uint8_t exit_status; // when exited
    std::string refusal; // when refused: why the simulated DOS cannot serve the call
};

// Serves the function in AH, with DOS's conventions: a failure sets carry and
// puts the error code in AX.
DosCallResult serve_dos_call(DosMachine& machine, DosRegisters& registers, DosCaller& caller);
