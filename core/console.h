// Standard output for the tools' texts. Each build supplies one
// implementation: the DOS runtime on DOS, the simulated machine on the host.
#pragma once

#include <stdint.h>

// A format with at most one argument: "%s" stands for the text, "%c" for its
// first character; nothing else is converted.
void print_formatted(const char* format);
void print_formatted(const char* format, const char* text);
void print_char(char c);

// Prints a text up to its terminator, at most limit characters.
void print_bounded(const char* text, uint16_t limit);
