/*
 * Dispatches on AH to one small handler per function, each of which takes its arguments from the
 * registers and writes its answer back into them. The machine supplies memory and drive state, and
 * the caller collects output and vets writes to its memory. The result tells the emulator how to
 * go on: resume the program, end it with a status, or stop because the call cannot be simulated. A
 * DOS error is not a refusal: it resumes the program with carry set. The two directory calls share
 * one step that turns a drive's outcome into such a result.
 */
#include "dos_interrupt.h"

#include <cstdio>
#include <optional>

namespace {
enum class DosFunction : uint8_t {
    write_string = 0x09,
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
// Function 30h with AL = 01h on DOS 5 and later: BH = the version flag, here
// neither bit 3 (DOS in ROM) nor bit 4 (DOS in the HMA).
constexpr uint8_t version_flag_request = 0x01;
constexpr uint8_t version_flag = 0x00;
constexpr uint16_t directory_success = 0x0100;
// Counts the terminator: a path of 127 characters and its zero is accepted, while 128 bytes
// without a zero fail as path not found.
constexpr size_t longest_path = 128;

const DosCallResult returned{DosCallResult::returned, 0, {}};

// Unlike fail, this leaves carry and AX alone, because the reason is meant for the emulator's side
// and not for the program.
DosCallResult refused(const std::string& reason) {
    return DosCallResult{DosCallResult::refused, 0, reason};
}

// The pattern must hold exactly one conversion for an unsigned int; text beyond 79 characters is
// cut off.
std::string format(const char* pattern, unsigned value) {
    char text[80];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Keeps AH: with AX = 1900h and drive 2 the program gets 1902h back.
void set_al(DosRegisters& r, uint8_t value) {
    r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | value);
}

// AX is left as it is, so a handler that returns a value there sets it separately.
void succeed(DosRegisters& r) {
    r.carry = false;
}

void fail(DosRegisters& r, uint16_t error) {
    r.ax = error;
    r.carry = true;
}

DosCallResult serve_get_current_drive(DosMachine& machine, DosRegisters& r) {
    set_al(r, machine.current_drive);
    return returned;
}

// AL = major, AH = minor; BH = the OEM number, or the version flag when a
// DOS 5 or later is asked for it (earlier ones do not look at AL); BL:CX, the
// user serial number, 0.
DosCallResult serve_get_version(DosMachine& machine, DosRegisters& r) {
    // AL has to be tested here, since the next statement overwrites AX with the version.
    bool flag_asked = (r.ax & 0xFF) == version_flag_request && machine.dos_version >= 5;
    // Version 3.30 gives 1E03h: minor 30 is 1Eh in AH, major 3 in AL.
    r.ax = static_cast<uint16_t>(machine.dos_minor_version << 8 | machine.dos_version);
    r.bx = static_cast<uint16_t>((flag_asked ? version_flag : machine.oem_number) << 8);
    r.cx = 0;
    return returned;
}

// A call that read a drive with no medium: the prompt in the program's
// output, as COMMAND.COM's handler writes it; an Abort ends the program there.
std::optional<DosCallResult> after_drive_call(const DriveCall& call, DosRegisters& r,
                                              DosCaller& caller, uint16_t error) {
    // Comes before the switch because a call that ends well after a Retry has shown its prompt
    // too.
    if (call.critical_error)
        caller.output += not_ready_prompt(call.critical_error->drive, call.critical_error->answer,
                                          "\r\n");
    switch (call.end) {
    case CallEnd::done:
        // An empty optional tells the handler to carry on with its own success path; any other end
        // is already a complete result.
        return std::nullopt;
    case CallEnd::failed:
        // The code is the handler's choice: 03h for changing a directory, 0Fh for reading one.
        fail(r, error);
        break;
    case CallEnd::failed_by_user:
        fail(r, error_failed_on_critical_error);
        break;
    case CallEnd::aborted:
        return DosCallResult{DosCallResult::exited, aborted_exit_status, {}};
    }
    return returned;
}

// DS:DX: the terminated path.
DosCallResult serve_change_directory(DosMachine& machine, DosRegisters& r, DosCaller& caller) {
    FarPtr text{r.dx, r.ds};
    std::string path;
    for (uint16_t i = 0; i < longest_path && machine.read8(text.plus(i)) != 0; ++i)
        path += static_cast<char>(machine.read8(text.plus(i)));
    if (path.size() == longest_path) {
        fail(r, error_path_not_found);
        return returned;
    }
    DriveCall call = machine.program_change_directory(path);
    if (std::optional<DosCallResult> ended = after_drive_call(call, r, caller, error_path_not_found))
        return *ended;
    succeed(r);
    return returned;
}

// DS:DX: the text, ended by a '$' within its segment.
DosCallResult serve_write_string(DosMachine& machine, DosRegisters& r, DosCaller& caller) {
    constexpr uint8_t end = '$';
    std::string text;
    for (uint16_t i = 0;; ++i) {
        // The cast wraps the offset within the segment: with DX = FFFFh the second byte comes from
        // offset 0.
        uint8_t byte = machine.read8(FarPtr{static_cast<uint16_t>(r.dx + i), r.ds});
        if (byte == end)
            break;
        // Tested before the increment, which would wrap i to 0 and loop forever; by now all 65,536
        // offsets have been read.
        if (i == 0xFFFF)
            return refused("INT 21h function 09h on a text that no '$' ends");
        text += static_cast<char>(byte);
    }
    // Appended only once the '$' is found, so a refused call prints nothing.
    caller.output += text;
    set_al(r, end);
    return returned;
}

// BX: the handle, DS:DX: the bytes, CX: how many.
DosCallResult serve_write_handle(DosMachine& machine, DosRegisters& r, DosCaller& caller) {
    if (r.bx != standard_output)
        return refused(
            format("INT 21h function 40h on handle %u; only standard output is served", r.bx));
    FarPtr buffer{r.dx, r.ds};
    for (uint16_t i = 0; i < r.cx; ++i)
        caller.output += static_cast<char>(machine.read8(buffer.plus(i)));
    // The whole count is reported as written; CX = 0 prints nothing and returns 0.
    r.ax = r.cx;
    succeed(r);
    return returned;
}

// DL: the drive (0 for the current one), DS:SI: the area for the directory.
DosCallResult serve_get_current_directory(DosMachine& machine, DosRegisters& r, DosCaller& caller) {
    std::string directory;
    DriveCall call = machine.program_current_directory(static_cast<uint8_t>(r.dx), directory);
    if (std::optional<DosCallResult> ended = after_drive_call(call, r, caller, error_invalid_drive))
        return *ended;
    FarPtr area{r.si, r.ds};
    // Runs one step past the text to store the terminating zero: "DOS" takes four bytes, an empty
    // text one.
    for (uint16_t i = 0; i <= directory.size(); ++i) {
        // Asked for each byte just before it is written, so a fault partway leaves the earlier
        // bytes in the program's memory.
        std::string fault = caller.write_fault(DosMachine::linear(area.plus(i)));
        if (!fault.empty())
            return refused(fault);
        machine.write8(area.plus(i), i < directory.size() ? directory[i] : 0);
    }
    r.ax = directory_success;
    succeed(r);
    return returned;
}

// The cast keeps AL only: AX = 4C03h exits with status 3.
DosCallResult serve_exit_program(const DosRegisters& r) {
    return DosCallResult{DosCallResult::exited, static_cast<uint8_t>(r.ax), {}};
}

DosCallResult serve_get_list_of_lists(DosRegisters& r) {
    r.es = DosMachine::list_of_lists_address.segment;
    r.bx = DosMachine::list_of_lists_address.offset;
    return returned;
}
} // namespace

DosCallResult serve_dos_call(DosMachine& machine, DosRegisters& registers, DosCaller& caller) {
    uint8_t function = static_cast<uint8_t>(registers.ax >> 8);
    // The enum's fixed underlying type makes the cast valid for any byte, so unlisted values of AH
    // reach the default case.
    switch (static_cast<DosFunction>(function)) {
    case DosFunction::write_string:
        return serve_write_string(machine, registers, caller);
    case DosFunction::get_current_drive:
        return serve_get_current_drive(machine, registers);
    case DosFunction::get_version:
        return serve_get_version(machine, registers);
    case DosFunction::change_directory:
        return serve_change_directory(machine, registers, caller);
    case DosFunction::write_handle:
        return serve_write_handle(machine, registers, caller);
    case DosFunction::get_current_directory:
        return serve_get_current_directory(machine, registers, caller);
    case DosFunction::exit_program:
        return serve_exit_program(registers);
    case DosFunction::get_list_of_lists:
        return serve_get_list_of_lists(registers);
    default:
        return refused(format("unknown INT 21h function %02Xh", function));
    }
}
