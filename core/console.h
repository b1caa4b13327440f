// Formatted output for the tools' texts: %s and %c, nothing more.
#pragma once

#include <stdint.h>

void print_formatted(const char* format, ...);
void print_char(char c);

// Prints a text up to its terminator, at most limit characters.
void print_bounded(const char* text, uint16_t limit);
