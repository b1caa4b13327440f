// The .COM runner: unicorn executes the program in 16-bit mode straight in the
// machine's memory, and hooks hand its INT 21h calls to the simulated DOS
// (dos_interrupt.h), guard its writes and judge its instructions.
#include "com_emulator.h"
#include "core/drive_tables.h"
#include "disassembly.h"
#include "simulator/dos/command_line.h"
#include "simulator/dos/dos_interrupt.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr uint32_t segment_size = 0x10000;
constexpr uint16_t program_offset = 0x100;
constexpr uint16_t tail_offset = 0x80;
constexpr uint16_t memory_top_offset = 2;
constexpr uint8_t carry_flag = 0x01;

constexpr uint8_t terminate_interrupt = 0x20;
constexpr uint8_t dos_interrupt = 0x21;

std::string format(const char* pattern, unsigned first, unsigned second = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, first, second);
    return text;
}

// Where SP starts: FFFEh, or the last word of a block smaller than 64 KB.
uint16_t initial_sp(uint32_t own_bytes) {
    return static_cast<uint16_t>(own_bytes - 2);
}

// One run: the engine, the machine it works on, and what the hooks gather.
class Emulation {
  public:
    Emulation(DosMachine& machine, ComRun& run, const InstructionObserver& observer,
              uint32_t own_bytes, unsigned end_at_dos_call)
        : machine_(machine), run_(run), observer_(observer), own_bytes_(own_bytes),
          end_at_dos_call_(end_at_dos_call) {
        FarPtr lol = DosMachine::list_of_lists_address;
        cds_array_ = machine.read_ptr(lol.plus(list_of_lists::cds_array));
        cds_bytes_ = uint32_t{machine.read8(lol.plus(list_of_lists::last_drive))} * machine.cds_stride();
        join_count_ = DosMachine::linear(lol.plus(list_of_lists::join_count));
    }
    ~Emulation() {
        if (uc_ != nullptr)
            uc_close(uc_);
    }
    Emulation(const Emulation&) = delete;
    Emulation& operator=(const Emulation&) = delete;

    void run() {
        if (!start())
            return;
        uc_err error = uc_emu_start(uc_, psp_base + program_offset, unreachable, 0, 0);
        if (stopped())
            return;
        if (error == UC_ERR_INSN_INVALID)
            stop("invalid instruction");
        else if (error != UC_ERR_OK)
            stop(uc_strerror(error));
        else
            stop("stopped without exiting");
    }

  private:
    static constexpr uint32_t psp_base = uint32_t{com_psp_segment} * 16;
    // The end address uc_emu_start asks for: past any address a real-mode
    // program can form, so only the hooks end a run.
    static constexpr uint64_t unreachable = DosMachine::memory_size + segment_size;

    bool start() {
        static const int segments[] = {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS};
        uc_hook hook;
        bool ready = check(uc_open(UC_ARCH_X86, UC_MODE_16, &uc_)) &&
                     check(uc_mem_map_ptr(uc_, 0, DosMachine::memory_size, UC_PROT_ALL,
                                          machine_.memory.data())) &&
                     check(uc_hook_add(uc_, &hook, UC_HOOK_CODE,
                                       reinterpret_cast<void*>(on_instruction), this, 1, 0)) &&
                     check(uc_hook_add(uc_, &hook, UC_HOOK_INTR,
                                       reinterpret_cast<void*>(on_interrupt), this, 1, 0)) &&
                     check(uc_hook_add(uc_, &hook, UC_HOOK_MEM_WRITE,
                                       reinterpret_cast<void*>(on_write), this, 1, 0)) &&
                     check(uc_hook_add(uc_, &hook, UC_HOOK_MEM_UNMAPPED,
                                       reinterpret_cast<void*>(on_unmapped), this, 1, 0));
        for (int segment : segments)
            ready = ready && set(segment, com_psp_segment);
        return ready && set(UC_X86_REG_SP, initial_sp(own_bytes_));
    }

    bool check(uc_err error) {
        if (error != UC_ERR_OK)
            run_.fault = std::string("emulator: ") + uc_strerror(error);
        return error == UC_ERR_OK;
    }

    bool stopped() const { return exited_ || !run_.fault.empty(); }

    void stop(const std::string& reason) {
        if (!stopped())
            run_.fault = location() + ": " + reason;
        uc_emu_stop(uc_);
    }

    void exit(uint8_t status) {
        run_.status = status;
        exited_ = true;
        uc_emu_stop(uc_);
    }

    // The instruction last begun, as CS:IP when it lies in CS's segment.
    std::string location() {
        uint16_t cs = get(UC_X86_REG_CS);
        uint32_t base = uint32_t{cs} * 16;
        if (last_instruction_ >= base && last_instruction_ - base < segment_size)
            return format("%04X:%04X", cs, static_cast<unsigned>(last_instruction_ - base));
        return format("%05Xh", static_cast<unsigned>(last_instruction_));
    }

    uint16_t get(int reg) {
        uint32_t value = 0;
        uc_reg_read(uc_, reg, &value);
        return static_cast<uint16_t>(value);
    }
    bool set(int reg, uint16_t value) {
        uint32_t wide = value;
        return check(uc_reg_write(uc_, reg, &wide));
    }
    bool carry() { return (get(UC_X86_REG_EFLAGS) & carry_flag) != 0; }
    void set_carry(bool carry) {
        uint16_t flags = get(UC_X86_REG_EFLAGS);
        set(UC_X86_REG_EFLAGS, carry ? flags | carry_flag : flags & ~carry_flag);
    }

    // The CDS array's bytes follow its offset, which wraps within its segment.
    bool in_cds_array(uint32_t address) const {
        uint32_t base = uint32_t{cds_array_.segment} * 16;
        if (address < base || address - base >= segment_size)
            return false;
        uint16_t into_array = static_cast<uint16_t>(address - base - cds_array_.offset);
        return into_array < cds_bytes_;
    }

    // The program may write its block's part of its segment, the CDS array and
    // join_count.
    bool writable(uint32_t address) const {
        return (address >= psp_base && address < psp_base + own_bytes_) || in_cds_array(address) ||
               address == join_count_;
    }
    std::string write_fault(uint32_t address) const {
        if (writable(address))
            return "";
        return format("write to %05Xh outside the program's memory and the drive tables", address);
    }
    bool guard_write(uint32_t address) {
        std::string fault = write_fault(address);
        if (!fault.empty())
            stop(fault);
        return fault.empty();
    }

    // INT 21h goes to the simulated DOS with the registers of the call, unless
    // the run is to end at this call.
    void serve_dos() {
        if (++run_.dos_calls == end_at_dos_call_) {
            run_.ended_at_dos_call = true;
            exit(0);
            return;
        }
        DosRegisters r{
            get(UC_X86_REG_AX), get(UC_X86_REG_BX), get(UC_X86_REG_CX), get(UC_X86_REG_DX),
            get(UC_X86_REG_SI), get(UC_X86_REG_DS), get(UC_X86_REG_ES), carry()};
        DosCaller caller{run_.output, [this](uint32_t address) { return write_fault(address); }};
        DosCallResult result = serve_dos_call(machine_, r, caller);
        switch (result.end) {
        case DosCallResult::returned:
            set(UC_X86_REG_AX, r.ax);
            set(UC_X86_REG_BX, r.bx);
            set(UC_X86_REG_CX, r.cx);
            set(UC_X86_REG_DX, r.dx);
            set(UC_X86_REG_ES, r.es);
            set_carry(r.carry);
            break;
        case DosCallResult::exited:
            exit(result.exit_status);
            break;
        case DosCallResult::refused:
            stop(result.refusal);
            break;
        }
    }

    // Each instruction is judged before it runs: one outside the 80186 set
    // stops the run, so that no newer instruction passes for palmtop code.
    void next_instruction(uint32_t address, uint32_t size) {
        const uint8_t* bytes = machine_.memory.data() + address;
        size_t length = std::min<size_t>(size, DosMachine::memory_size - address);
        cpu_80186::Instruction decoded = cpu_80186::decode(bytes, length);
        if (decoded.verdict != cpu_80186::Verdict::in_set) {
            uint16_t ip = static_cast<uint16_t>(address - uint32_t{get(UC_X86_REG_CS)} * 16);
            stop(disassemble(bytes, length, ip) + ": " + cpu_80186::outside_reason(decoded));
            return;
        }
        if (observer_)
            observer_(ExecutedInstruction{address, bytes, length, decoded, get(UC_X86_REG_CX)});
        ++run_.instructions;
    }

    static void on_instruction(uc_engine*, uint64_t address, uint32_t size, void* data) {
        Emulation& self = *static_cast<Emulation*>(data);
        self.last_instruction_ = static_cast<uint32_t>(address);
        if (self.run_.instructions == com_instruction_limit)
            self.stop(format("no exit within %u instructions",
                             static_cast<unsigned>(com_instruction_limit)));
        else
            self.next_instruction(self.last_instruction_, size);
    }

    // INT instructions come here in place of the IVT: the CPU has already
    // stepped past them, so the served call returns to the next instruction
    // with the registers and flags as set here.
    static void on_interrupt(uc_engine*, uint32_t number, void* data) {
        Emulation& self = *static_cast<Emulation*>(data);
        if (number == dos_interrupt)
            self.serve_dos();
        else if (number == terminate_interrupt)
            self.exit(0);
        else
            self.stop(format("unserved interrupt %02Xh", number));
    }

    static void on_write(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t, void* data) {
        Emulation& self = *static_cast<Emulation*>(data);
        for (int i = 0; i < size; ++i)
            if (!self.guard_write(static_cast<uint32_t>(address + i)))
                return;
    }

    static bool on_unmapped(uc_engine*, uc_mem_type type, uint64_t address, int, int64_t,
                            void* data) {
        const char* access = type == UC_MEM_WRITE_UNMAPPED   ? "write to"
                             : type == UC_MEM_FETCH_UNMAPPED ? "fetch from"
                                                             : "read of";
        static_cast<Emulation*>(data)->stop(
            std::string(access) +
            format(" %06Xh beyond the 1 MiB memory", static_cast<unsigned>(address)));
        return false;
    }

    DosMachine& machine_;
    ComRun& run_;
    const InstructionObserver& observer_;
    uint32_t own_bytes_;
    unsigned end_at_dos_call_;
    uc_engine* uc_ = nullptr;
    FarPtr cds_array_;
    uint32_t cds_bytes_;
    uint32_t join_count_;
    uint32_t last_instruction_ = psp_base + program_offset;
    bool exited_ = false;
};

// The bytes of the program's segment that lie in its block.
uint32_t own_bytes(uint16_t block_paragraphs) {
    return std::min(uint32_t{block_paragraphs} * 16, segment_size);
}

// The PSP as COMMAND.COM leaves it for a .COM program: INT 20h at its start,
// the segment past its block at 2, the command tail at 80h, and a zero word
// on the stack so that a RET from the program reaches that INT 20h.
bool load(DosMachine& machine, const std::vector<uint8_t>& program, const std::string& tail,
          uint16_t block_paragraphs, ComRun& run) {
    run.fault = command_tail_fault(tail);
    if (!run.fault.empty())
        return false;
    // The program lies between the PSP and the stack's zero word.
    uint32_t own = own_bytes(block_paragraphs);
    uint32_t room = own > program_offset + 2u ? own - program_offset - 2 : 0;
    if (program.size() > room) {
        run.fault = format("program of %u bytes; its block holds at most %u",
                           static_cast<unsigned>(program.size()), room);
        return false;
    }
    FarPtr psp{0, com_psp_segment};
    auto segment = machine.memory.begin() + DosMachine::linear(psp);
    std::fill(segment, segment + segment_size, 0);
    machine.write8(psp, 0xCD);
    machine.write8(psp.plus(1), terminate_interrupt);
    machine.write16(psp.plus(memory_top_offset),
                    static_cast<uint16_t>(com_psp_segment + block_paragraphs));
    machine.write8(psp.plus(tail_offset), static_cast<uint8_t>(tail.size()));
    for (uint16_t i = 0; i < tail.size(); ++i)
        machine.write8(psp.plus(static_cast<uint16_t>(tail_offset + 1 + i)),
                       static_cast<uint8_t>(tail[i]));
    machine.write8(psp.plus(static_cast<uint16_t>(tail_offset + 1 + tail.size())), '\r');
    machine.write16(psp.plus(initial_sp(own)), 0);
    std::copy(program.begin(), program.end(), segment + program_offset);
    return true;
}
} // namespace

ComRun run_com_program(DosMachine& machine, const std::vector<uint8_t>& program,
                       const std::string& tail, const InstructionObserver& observer,
                       uint16_t block_paragraphs, unsigned end_at_dos_call) {
    ComRun run;
    std::vector<uint8_t> before = machine.memory;
    if (load(machine, program, tail, block_paragraphs, run))
        Emulation(machine, run, observer, own_bytes(block_paragraphs), end_at_dos_call).run();
    uint32_t psp = DosMachine::linear(FarPtr{0, com_psp_segment});
    uint32_t from = run.fault.empty() ? psp : 0;
    uint32_t to = run.fault.empty() ? psp + segment_size : DosMachine::memory_size;
    std::copy(before.begin() + from, before.begin() + to, machine.memory.begin() + from);
    return run;
}
