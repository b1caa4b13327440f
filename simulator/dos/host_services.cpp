#include "host_services.h"
#include "command_line.h"
#include "core/console.h"
#include "core/drive_tables.h"
#include "core/front_end.h"
#include "core/msdos_services.h"

#include <cassert>
#include <csetjmp>
#include <cstring>

namespace {
DosMachine* active_machine;
std::string* active_output;
// Where a tool run ended by an Abort at a critical error resumes: in
// run_entry, below the tool's own frames.
std::jmp_buf* abort_point;

DosMachine& machine() {
    assert(active_machine != nullptr && "DOS services used outside a tool run");
    return *active_machine;
}

// The prompt of a critical error met on the way, in the tool's output; true
// when the call goes on to be served (no error, or a Retry).
bool through_critical_error(const DriveCall& call) {
    if (call.critical_error)
        *active_output +=
            not_ready_prompt(call.critical_error->drive, call.critical_error->answer, "\n");
    return call.end == CallEnd::done;
}

// Ends the tool run as DOS ends a program at an Abort, by a longjmp to
// run_entry. That is defined here: the frames it leaves are the product's,
// plain C-like code whose frames hold only trivially destructible objects,
// and this file's, whose strings are gone by then (the simulated DOS's calls
// return before this is reached). An exception could unwind them as well,
// since the host build compiles core/ without -fno-exceptions, but the
// product is written to be free of exceptions and is compiled with
// -fno-exceptions for DOS; nothing here should depend on its unwinding.
[[noreturn]] void end_run_at_abort() {
    assert(abort_point != nullptr && "an Abort outside run_native_tool");
    std::longjmp(*abort_point, 1);
}

// The tail of the two calls that can meet a critical error: what the call
// gave, or the end of the run.
bool finish_drive_call(CallEnd end) {
    if (end == CallEnd::aborted)
        end_run_at_abort();
    return end == CallEnd::done;
}
} // namespace

uint32_t dos_get_version() {
    return uint32_t{machine().dos_version} << 8 | machine().dos_minor_version |
           uint32_t{machine().oem_number} << 24;
}

namespace {
CallEnd save_directory_text(uint8_t drive, char (&saved)[saved_directory_size]) {
    saved[0] = static_cast<char>(drive == 0 ? 'A' + machine().current_drive : 'A' - 1 + drive);
    saved[1] = ':';
    saved[2] = '\\';
    saved[3] = '\0';
    std::string directory;
    DriveCall call = machine().program_current_directory(drive, directory);
    if (through_critical_error(call))
        std::memcpy(saved + 3, directory.c_str(), directory.size() + 1);
    return call.end;
}

CallEnd change_directory_to(const char* path) {
    DriveCall call = machine().program_change_directory(path);
    through_critical_error(call);
    return call.end;
}
} // namespace

bool save_current_directory(uint8_t drive, char (&saved)[saved_directory_size]) {
    return finish_drive_call(save_directory_text(drive, saved));
}

bool dos_change_directory(const char* path) {
    return finish_drive_call(change_directory_to(path));
}

void far_read_bytes(FarPtr source, void* destination, uint16_t count) {
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    for (uint16_t i = 0; i < count; ++i)
        bytes[i] = machine().read8(source.plus(i));
}
void far_write_bytes(FarPtr destination, const void* source, uint16_t count) {
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    for (uint16_t i = 0; i < count; ++i)
        machine().write8(destination.plus(i), bytes[i]);
}

// The tables through the machine's own accessors, which walk them as DOS
// lays them out: a far pointer's words read byte by byte, offsets wrapping
// within their segment as on the 8086.
bool read_drive_entry(int16_t index, CdsEntry& entry) {
    std::optional<FarPtr> address = machine().cds(index);
    if (!address)
        return false;
    entry.address = *address;
    far_read_bytes(entry.address, entry.bytes(), cds_entry::size);
    return true;
}

void cds_write(const CdsEntry& entry) {
    far_write_bytes(entry.address, entry.bytes(), cds_entry::size);
}

FarPtr drive_dpb(int16_t index) {
    return machine().dpb_of(index);
}

uint8_t read_join_count() {
    return machine().join_count();
}

void add_to_join_count(int8_t amount) {
    machine().write8(DosMachine::list_of_lists_address.plus(list_of_lists::join_count),
                     static_cast<uint8_t>(machine().join_count() + amount));
}

namespace {
// Stops at the limit or the NUL, whichever comes first, so the text needs no terminator if it has
// `limit` characters.
void print_text(const char* text, uint16_t limit) {
    for (uint16_t i = 0; i < limit && text[i] != '\0'; ++i)
        active_output->push_back(text[i]);
}

// The formats are the tools' own texts: every % is followed by s or c.
void print_with(const char* format, const char* text) {
    // The letter after a % is consumed in the print_text call: s prints the text up to its NUL, c
    // only its first character. Every % in a format takes the same text.
    while (char f = *format++) {
        if (f != '%')
            active_output->push_back(f);
        else
            print_text(text, *format++ == 's' ? 0xFFFF : 1);
    }
}
} // namespace

void print_formatted(const char* format) {
    // There is no text to insert, so the format must hold no %; print_text would read through the
    // null pointer.
    print_with(format, nullptr);
}

void print_formatted(const char* format, const char* text) {
    print_with(format, text);
}

void print_char(char c) {
    active_output->push_back(c);
}

void print_bounded(const char* text, uint16_t limit) {
    print_text(text, limit);
}

// Both targets must outlive this object, as only their addresses are kept.
ActiveMachine::ActiveMachine(DosMachine& target, std::string& output) {
    active_machine = &target;
    active_output = &output;
}

// Clears the pointers rather than restoring earlier ones, so a service called after the run meets
// the assertion in machine().
ActiveMachine::~ActiveMachine() {
    active_machine = nullptr;
    active_output = nullptr;
}

namespace {
// The tool's entry, or the exit status DOS gives a program it ends at an
// Abort. Holds only trivially destructible objects, as setjmp asks.
int run_entry(ToolEntry entry, int argc, const char* const* argv) {
    std::jmp_buf resume;
    if (setjmp(resume) != 0) {
        abort_point = nullptr;
        return aborted_exit_status;
    }
    abort_point = &resume;
    int status = entry(argc, argv);
    abort_point = nullptr;
    return status;
}
} // namespace

ToolRun run_native_tool(DosMachine& target, ToolEntry entry, const std::string& program,
                        const std::string& tail) {
    ToolRun run{{}, 0};
    ActiveMachine binding(target, run.output);
    std::vector<std::string> arguments = split_command_tail(tail);
    std::vector<const char*> argv{program.c_str()};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    run.status = run_entry(entry, static_cast<int>(arguments.size() + 1), argv.data());
    return run;
}
