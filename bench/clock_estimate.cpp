#include "clock_estimate.h"

void ClockEstimate::observe(const ExecutedInstruction& instruction) {
    if (branch_open_)
        clocks_ += instruction.address == fall_through_ ? not_taken_ : taken_;
    branch_open_ = false;
    const cpu_80186::Instruction& decoded = instruction.decoded;
    if (decoded.verdict != cpu_80186::Verdict::in_set) {
        ++untimed_;
    } else if (decoded.form->timing == cpu_80186::Timing::branch) {
        branch_open_ = true;
        fall_through_ = instruction.address + static_cast<uint32_t>(instruction.size);
        not_taken_ = static_cast<uint8_t>(
            cpu_80186::clocks(decoded, instruction.bytes, instruction.cx, false, false));
        taken_ = static_cast<uint8_t>(
            cpu_80186::clocks(decoded, instruction.bytes, instruction.cx, true, false));
    } else {
        bool repetition = decoded.repeated && instruction.address == previous_address_;
        clocks_ += cpu_80186::clocks(decoded, instruction.bytes, instruction.cx, false, repetition);
    }
    previous_address_ = instruction.address;
}

uint64_t ClockEstimate::clocks() const {
    return clocks_ + (branch_open_ ? not_taken_ : 0);
}
