#include "console.h"
#include "msdos_services.h"

#include <stdarg.h>

void print_char(char c) {
    console_write(c);
}

void print_bounded(const char* text, uint16_t limit) {
    for (uint16_t i = 0; i < limit && text[i] != '\0'; ++i)
        console_write(text[i]);
}

// The formats are the tools' own texts: every % is followed by s or c.
void print_formatted(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    while (char c = *format++) {
        if (c != '%') {
            console_write(c);
        } else if ((c = *format++) == 's') {
            print_bounded(va_arg(arguments, const char*), 0xFFFF);
        } else { // 'c'
            console_write(static_cast<char>(va_arg(arguments, int)));
        }
    }
    va_end(arguments);
}
