// Standard output in text mode, as DOS C runtimes write it: "\n" goes out as
// CR LF, through handle 1 so that redirection works.
#include "core/msdos_services.h"
#include "dos_calls.h"

namespace {
constexpr uint16_t console_buffer_size = 128;
char console_buffer[console_buffer_size];
uint16_t console_used;

void console_put(char c) {
    if (console_used == console_buffer_size)
        console_flush();
    console_buffer[console_used++] = c;
}
} // namespace

void console_write(char c) {
    if (c == '\n')
        console_put('\r');
    console_put(c);
}

void console_flush() {
    dos_write(1, console_buffer, console_used);
    console_used = 0;
}
