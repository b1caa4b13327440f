// Start of a .COM program. DOS loads it at 100h behind its PSP, with CS = DS =
// ES = SS = the PSP segment and the direction flag in any state. The compiled
// code addresses memory through 32-bit registers, so ESP's upper half must be
// clear, and it relies on zeroed static data, which DOS does not guarantee.
#include "core/front_end.h"
#include "core/msdos_services.h"
#include "dos_calls.h"

extern "C" [[noreturn, gnu::used]] void dos_start();

asm(".section .startup, \"ax\"\n"
    "    cld\n"
    "    movzwl %sp, %esp\n"
    "    movl $__bss_start, %edi\n"
    "    movl $__bss_end, %ecx\n"
    "    subl %edi, %ecx\n"
    "    xorb %al, %al\n"
    "    rep stosb\n"
    "    jmp dos_start\n"
    ".previous");

// The tool's entry, bound at link time.
extern "C" int program_main(int argc, const char* const* argv);

// The PSP's command tail: a length byte, then the text, ending with CR.
extern "C" char psp_command_tail[128];

namespace {
// The program name, then at most one argument for every two characters of the
// text, then the null that ends argv.
constexpr uint8_t tail_text_limit = 126;
const char* arguments[1 + tail_text_limit / 2 + 1];

bool is_separator(char c) {
    return c == ' ' || c == '\t';
}

// Splits the tail in place at spaces and tabs, as DOS C runtimes do: each
// separator becomes a terminator, and a word starts behind a terminator.
int split_command_tail() {
    uint8_t length = static_cast<uint8_t>(psp_command_tail[0]);
    psp_command_tail[0] = '\0';
    psp_command_tail[1 + (length < tail_text_limit ? length : tail_text_limit)] = '\0';
    int argc = 0;
    arguments[argc++] = PROGRAM_NAME;
    for (char* text = psp_command_tail + 1; *text != '\0'; ++text) {
        if (is_separator(*text))
            *text = '\0';
        else if (text[-1] == '\0')
            arguments[argc++] = text;
    }
    return argc;
}
} // namespace

void dos_start() {
    int argc = split_command_tail();
    int status = program_main(argc, arguments);
    console_flush();
    dos_exit(static_cast<uint8_t>(status));
}
