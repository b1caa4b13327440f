// The DOS build's console: each function a call of the runtime.
#include "core/console.h"
#include "dos/runtime.h"

void print_formatted(const char* format) {
    console_format(format);
}

void print_formatted(const char* format, const char* text) {
    console_format_text(format, text);
}

void print_char(char c) {
    console_write_char(c);
}

void print_bounded(const char* text, uint16_t limit) {
    console_print_bounded(text, limit);
}
