// Formatted output for the tools' texts: %s, %c and %d, nothing more.
#pragma once

#include "far_pointer.h"
#include <stdint.h>

void print_formatted(const char* format, ...);
void print_char(char c);

// Prints a text in DOS memory up to its terminator, at most limit characters.
void print_far_text(FarPtr text, uint16_t limit);
