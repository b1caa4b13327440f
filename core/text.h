// ASCII helpers for command-line texts; no locale, as under DOS.
#pragma once

#include <stdint.h>

constexpr char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The length of a text in a field of limit bytes that may lack its terminator.
constexpr uint16_t text_length_within(const char* text, uint16_t limit) {
    uint16_t length = 0;
    while (length < limit && text[length] != '\0')
        ++length;
    return length;
}

// True when a directory argument names its drive: a letter and a colon.
// Setting bit 5 takes the letters, and only they, to a to z.
constexpr bool names_drive(const char* directory) {
    return static_cast<uint8_t>((directory[0] | 0x20) - 'a') < 26 && directory[1] == ':';
}
