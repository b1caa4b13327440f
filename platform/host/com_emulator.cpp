// The .COM runner: unicorn executes the program in 16-bit mode straight in the
// machine's memory, and hooks serve its interrupts and guard its writes.
#include "com_emulator.h"
#include "command_line.h"
#include "core/drive_tables.h"
#include "disassembly.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr uint32_t segment_size = 0x10000;
constexpr uint16_t program_offset = 0x100;
constexpr uint16_t tail_offset = 0x80;
constexpr uint16_t initial_sp = 0xFFFE;
constexpr size_t largest_program = initial_sp - program_offset;
constexpr size_t longest_path = 128;
constexpr uint8_t carry_flag = 0x01;

constexpr uint8_t terminate_interrupt = 0x20;
constexpr uint8_t dos_interrupt = 0x21;

enum DosFunction : uint8_t {
    get_current_drive = 0x19,
    get_version = 0x30,
    change_directory = 0x3B,
    write_handle = 0x40,
    get_current_directory = 0x47,
    exit_program = 0x4C,
    get_list_of_lists = 0x52,
};

constexpr uint16_t error_path_not_found = 0x03;
constexpr uint16_t error_invalid_drive = 0x0F;
constexpr uint16_t standard_output = 1;
constexpr uint16_t oem_microsoft = 0xFF00; // BH = OEM number, BL = serial number high byte
constexpr uint16_t directory_success = 0x0100;

std::string format(const char* pattern, unsigned first, unsigned second = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, first, second);
    return text;
}

// One run: the engine, the machine it works on, and what the hooks gather.
class Emulation {
  public:
    Emulation(DosMachine& machine, ComRun& run, const InstructionObserver& observer)
        : machine_(machine), run_(run), observer_(observer) {
        FarPtr lol = DosMachine::list_of_lists_address;
        cds_array_ = machine.read_ptr(lol.plus(list_of_lists::cds_array));
        cds_bytes_ = uint32_t{machine.read8(lol.plus(list_of_lists::last_drive))} * cds_entry::size;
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
        return ready && set(UC_X86_REG_SP, initial_sp);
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
    void set_al(uint8_t value) {
        set(UC_X86_REG_AX, static_cast<uint16_t>((get(UC_X86_REG_AX) & 0xFF00) | value));
    }
    void set_carry(bool carry) {
        uint16_t flags = get(UC_X86_REG_EFLAGS);
        set(UC_X86_REG_EFLAGS, carry ? flags | carry_flag : flags & ~carry_flag);
    }
    // A failed call returns its error code in AX with carry set.
    void fail(uint16_t error) {
        set(UC_X86_REG_AX, error);
        set_carry(true);
    }

    // The CDS array's bytes follow its offset, which wraps within its segment.
    bool in_cds_array(uint32_t address) const {
        uint32_t base = uint32_t{cds_array_.segment} * 16;
        if (address < base || address - base >= segment_size)
            return false;
        uint16_t into_array = static_cast<uint16_t>(address - base - cds_array_.offset);
        return into_array < cds_bytes_;
    }

    // The program may write its own segment, the CDS array and join_count.
    bool writable(uint32_t address) const {
        return (address >= psp_base && address < psp_base + segment_size) ||
               in_cds_array(address) || address == join_count_;
    }
    bool guard_write(uint32_t address) {
        if (!writable(address))
            stop(format("write to %05Xh outside the program's segment and the drive tables",
                        address));
        return writable(address);
    }

    FarPtr ds_pointer(int reg) { return FarPtr{get(reg), get(UC_X86_REG_DS)}; }

    void serve_dos() {
        uint8_t function = static_cast<uint8_t>(get(UC_X86_REG_AX) >> 8);
        switch (function) {
        case get_current_drive:
            set_al(machine_.current_drive);
            break;
        case get_version:
            set(UC_X86_REG_AX, machine_.dos_version);
            set(UC_X86_REG_BX, oem_microsoft);
            set(UC_X86_REG_CX, 0);
            break;
        case change_directory:
            serve_change_directory();
            break;
        case write_handle:
            serve_write_handle();
            break;
        case get_current_directory:
            serve_current_directory();
            break;
        case exit_program:
            exit(static_cast<uint8_t>(get(UC_X86_REG_AX)));
            break;
        case get_list_of_lists:
            set(UC_X86_REG_ES, DosMachine::list_of_lists_address.segment);
            set(UC_X86_REG_BX, DosMachine::list_of_lists_address.offset);
            break;
        default:
            stop(format("unknown INT 21h function %02Xh", function));
        }
    }

    void serve_change_directory() {
        FarPtr text = ds_pointer(UC_X86_REG_DX);
        std::string path;
        for (uint16_t i = 0; i < longest_path && machine_.read8(text.plus(i)) != 0; ++i)
            path += static_cast<char>(machine_.read8(text.plus(i)));
        bool terminated = path.size() < longest_path;
        if (terminated && machine_.change_directory(path))
            set_carry(false);
        else
            fail(error_path_not_found);
    }

    void serve_write_handle() {
        uint16_t handle = get(UC_X86_REG_BX);
        if (handle != standard_output) {
            stop(format("INT 21h function 40h on handle %u; only standard output is served",
                        handle));
            return;
        }
        FarPtr buffer = ds_pointer(UC_X86_REG_DX);
        uint16_t count = get(UC_X86_REG_CX);
        for (uint16_t i = 0; i < count; ++i)
            run_.output += static_cast<char>(machine_.read8(buffer.plus(i)));
        set(UC_X86_REG_AX, count);
        set_carry(false);
    }

    void serve_current_directory() {
        uint8_t drive = static_cast<uint8_t>(get(UC_X86_REG_DX));
        std::string directory;
        if (!machine_.current_directory(drive, directory)) {
            fail(error_invalid_drive);
            return;
        }
        FarPtr area = ds_pointer(UC_X86_REG_SI);
        for (uint16_t i = 0; i <= directory.size(); ++i) {
            if (!guard_write(DosMachine::linear(area.plus(i))))
                return;
            machine_.write8(area.plus(i), i < directory.size() ? directory[i] : 0);
        }
        set(UC_X86_REG_AX, directory_success);
        set_carry(false);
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
    uc_engine* uc_ = nullptr;
    FarPtr cds_array_;
    uint32_t cds_bytes_;
    uint32_t join_count_;
    uint32_t last_instruction_ = psp_base + program_offset;
    bool exited_ = false;
};

// The PSP as COMMAND.COM leaves it for a .COM program: INT 20h at its start,
// the command tail at 80h, and a zero word on the stack so that a RET from
// the program reaches that INT 20h.
bool load(DosMachine& machine, const std::vector<uint8_t>& program, const std::string& tail,
          ComRun& run) {
    run.fault = command_tail_fault(tail);
    if (!run.fault.empty())
        return false;
    if (program.size() > largest_program) {
        run.fault = format("program of %u bytes; a .COM holds at most %u",
                           static_cast<unsigned>(program.size()), largest_program);
        return false;
    }
    FarPtr psp{0, com_psp_segment};
    auto segment = machine.memory.begin() + DosMachine::linear(psp);
    std::fill(segment, segment + segment_size, 0);
    machine.write8(psp, 0xCD);
    machine.write8(psp.plus(1), terminate_interrupt);
    machine.write8(psp.plus(tail_offset), static_cast<uint8_t>(tail.size()));
    for (uint16_t i = 0; i < tail.size(); ++i)
        machine.write8(psp.plus(static_cast<uint16_t>(tail_offset + 1 + i)),
                       static_cast<uint8_t>(tail[i]));
    machine.write8(psp.plus(static_cast<uint16_t>(tail_offset + 1 + tail.size())), '\r');
    machine.write16(psp.plus(initial_sp), 0);
    std::copy(program.begin(), program.end(), segment + program_offset);
    return true;
}
} // namespace

ComRun run_com_program(DosMachine& machine, const std::vector<uint8_t>& program,
                       const std::string& tail, const InstructionObserver& observer) {
    ComRun run;
    std::vector<uint8_t> before = machine.memory;
    if (load(machine, program, tail, run))
        Emulation(machine, run, observer).run();
    uint32_t psp = DosMachine::linear(FarPtr{0, com_psp_segment});
    uint32_t from = run.fault.empty() ? psp : 0;
    uint32_t to = run.fault.empty() ? psp + segment_size : DosMachine::memory_size;
    std::copy(before.begin() + from, before.begin() + to, machine.memory.begin() + from);
    return run;
}
