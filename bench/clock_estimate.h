// An estimate of how long a run takes on the palmtop's 7.91 MHz 80186.
//
// The method: each executed instruction costs what the 80186 column of
// Intel's instruction set summary gives for its form (cpu_80186), with a
// branch counted as taken when the next instruction is not the one after it,
// a string instruction under REP as its start plus one round per repetition,
// and shifts by their count. Those counts assume a full prefetch queue, no
// wait states and words at even addresses, so a real palmtop runs somewhat
// slower; and the time DOS spends serving INT 21h is not counted, only the
// program's own instructions (INT itself included).
#pragma once

#include "simulator/cpu/com_emulator.h"

#include <cstdint>

constexpr double palmtop_clock_hz = 7.91e6;

class ClockEstimate {
  public:
    // Counts one instruction, as a run's observer.
    void observe(const ExecutedInstruction& instruction);

    // The clocks so far; a last branch still open counts as not taken.
    uint64_t clocks() const;
    double milliseconds() const { return static_cast<double>(clocks()) * 1e3 / palmtop_clock_hz; }
    // Instructions outside the 80186 set, which have no clocks to count.
    uint64_t untimed() const { return untimed_; }

  private:
    uint64_t clocks_ = 0;
    uint64_t untimed_ = 0;
    uint32_t previous_address_ = 0;
    bool branch_open_ = false;  // the previous instruction was a branch
    uint32_t fall_through_ = 0; // where it goes when not taken
    uint8_t not_taken_ = 0;
    uint8_t taken_ = 0;
};
