// Random C++ programs for the differential test of the DOS route: seeded,
// deterministic, freestanding and free of undefined behaviour on a host whose
// int has 32 bits and on the MSP430, whose int has 16.
#pragma once

#include <cstdint>
#include <string>

// What a program may contain. The tame kind leaves out computed shift counts
// and unsigned comparisons used as values.
enum class ProgramKind { tame, full };

// The kind a seed's program is of: one seed in four makes a full one.
ProgramKind program_kind(uint32_t seed);

// The text of one program: one statement a line, each line removable on its
// own without bringing in undefined behaviour (a line whose removal breaks the
// program stops it compiling instead). Its entry is extern "C" difftest_main;
// it writes through console_write_char and uses 256 bytes of DOS memory at
// difftest_far_segment:difftest_far_offset, which it fills first, through the
// runtime's far_peek and far_poke entries.
std::string generate_program(uint32_t seed);

constexpr uint16_t difftest_far_segment = 0x0100;
constexpr uint16_t difftest_far_offset = 0x0500;
