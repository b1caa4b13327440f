// The DOS calls of the runtime itself, besides those the tools use: output to
// a handle and program exit.
#pragma once

#include <stdint.h>

// INT 21h function 40h: writes count bytes from DS:buffer to a handle.
void dos_write(uint16_t handle, const char* buffer, uint16_t count);

// INT 21h function 4Ch: ends the program with an exit status.
[[noreturn]] void dos_exit(uint8_t status);

// Writes out what console_write has buffered.
void console_flush();
