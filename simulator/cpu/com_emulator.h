// Runs a real DOS .COM program on a simulated machine under a CPU emulator,
// its INT 21h calls served by the same simulated DOS as the host build.
#pragma once

#include "cpu_80186.h"
#include "simulator/dos/dos_machine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Where the program's PSP goes: clear of DOS's tables in segment 0100h.
constexpr uint16_t com_psp_segment = 0x1000;
// The memory block DOS gives a .COM program, in paragraphs from its PSP on:
// by default all conventional memory, up to segment A000h.
constexpr uint16_t conventional_memory_top = 0xA000;
constexpr uint16_t com_block_paragraphs = conventional_memory_top - com_psp_segment;
// A program that runs this long without exiting is stopped.
constexpr uint64_t com_instruction_limit = 10'000'000;

struct ComRun {
    std::string output;        // standard output as the program wrote it, CR LF included
    int status = 0;            // the exit status of INT 21h function 4Ch
    std::string fault;         // why the run was stopped; empty when the program exited
    uint64_t instructions = 0; // instructions executed
    unsigned dos_calls = 0;    // INT 21h calls made, the one the run was ended at included
    bool ended_at_dos_call = false; // ended as Ctrl-C or an Abort ends a program (status 0)
};

// An instruction about to run, as an observer of the run sees it. A string
// instruction under REP is seen once per round and once more for the final
// test of CX.
struct ExecutedInstruction {
    uint32_t address;     // linear
    const uint8_t* bytes; // the instruction in the machine's memory
    size_t size;          // its length in bytes
    cpu_80186::Instruction decoded;
    uint16_t cx; // CX before it runs
};
using InstructionObserver = std::function<void(const ExecutedInstruction&)>;

// Loads the program at 100h in a PSP of its own, with the command tail (see
// command_line.h), in a memory block of block_paragraphs, and runs it. As DOS
// does, the PSP's word at 2 holds the segment past the block, and SP starts
// at FFFEh, or at the block's last word when the block is smaller than 64 KB;
// the program may write only its block's part of its segment. The program's own memory is given
// back afterwards, so only DOS's tables keep what the program changed. A run that faults gives back
// all memory: the machine is left as it was before the run. An observer, when given, sees each
// instruction before it runs.
//
// With end_at_dos_call N (counting from 1; 0 for none), the program is ended at
// its N-th INT 21h call as DOS ends it on Ctrl-C under BREAK ON or on Abort at
// a critical-error prompt: before that call takes effect, DOS's tables keeping
// what the program wrote until then, and its own memory given back as after an
// exit.
ComRun run_com_program(DosMachine& machine, const std::vector<uint8_t>& program,
                       const std::string& tail, const InstructionObserver& observer = {},
                       uint16_t block_paragraphs = com_block_paragraphs,
                       unsigned end_at_dos_call = 0);
