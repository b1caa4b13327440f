// Standard output for the tools' texts. Each build supplies one
// implementation: the DOS runtime on DOS, the simulated machine on the host.
#pragma once

#include <stdint.h>

// Whether a format suits print_formatted: with a text, each '%' is followed
// by 's' or 'c'; without one, it has no '%'.
constexpr bool is_console_format(const char* format, bool with_text) {
    for (; *format != '\0'; ++format)
        if (*format == '%' && (!with_text || (*++format != 's' && *format != 'c')))
            return false;
    return true;
}

// clang refuses a literal format that does not suit; the DOS build, which
// compiles every product file, is clang's.
#if __has_attribute(diagnose_if)
#define CONSOLE_FORMAT_CHECKED(format, with_text)                                                  \
    __attribute__((diagnose_if(!is_console_format(format, with_text),                              \
                               "a format converts only %s and %c, and none without a text",        \
                               "error")))
#else
#define CONSOLE_FORMAT_CHECKED(format, with_text)
#endif

// A format with at most one argument: "%s" stands for the text, "%c" for its
// first character; nothing else is converted.
void print_formatted(const char* format) CONSOLE_FORMAT_CHECKED(format, false);
void print_formatted(const char* format, const char* text) CONSOLE_FORMAT_CHECKED(format, true);
void print_char(char c);

// Prints a text up to its terminator, at most limit characters.
void print_bounded(const char* text, uint16_t limit);
