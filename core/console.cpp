#include "console.h"
#include "msdos_services.h"

#include <stdarg.h>

void print_char(char c) {
    console_write(c);
}

namespace {
void print_text(const char* text) {
    while (*text)
        console_write(*text++);
}

void print_decimal(int value) {
    char digits[10];
    int count = 0;
    unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    if (value < 0)
        console_write('-');
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0)
        console_write(digits[--count]);
}
} // namespace

void print_formatted(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    for (; *format; ++format) {
        if (*format != '%') {
            console_write(*format);
            continue;
        }
        switch (*++format) {
        case 's':
            print_text(va_arg(arguments, const char*));
            break;
        case 'c':
            console_write(static_cast<char>(va_arg(arguments, int)));
            break;
        case 'd':
            print_decimal(va_arg(arguments, int));
            break;
        case '\0':
            va_end(arguments);
            return;
        default:
            console_write(*format);
        }
    }
    va_end(arguments);
}

void print_bounded(const char* text, uint16_t limit) {
    for (uint16_t i = 0; i < limit && text[i] != '\0'; ++i)
        console_write(text[i]);
}
