// The DOS services both tools rely on. Each build supplies one implementation:
// INT 21h on DOS, the simulated machine on the host.
#pragma once

#include "far_pointer.h"
#include <stdint.h>

// INT 21h function 30h, asked with AL = 0: in the low word the version, its
// major number times 256 plus its minor number (3.30 as 031Eh), and in the
// high word BX, whose high byte is the OEM number that names the kernel.
// Called once at the start, before any other service.
uint32_t dos_get_version();
constexpr uint8_t freedos_oem_number = 0xFD;

// INT 21h function 3Bh: returns false when DOS sets carry.
bool dos_change_directory(const char* path);

// Copies count bytes between DOS memory and the program's own, from the
// lowest address upward, the offset in DOS memory wrapping within its segment.
void far_read_bytes(FarPtr source, void* destination, uint16_t count);
void far_write_bytes(FarPtr destination, const void* source, uint16_t count);

// A saved current directory: "X:\" plus what INT 21h function 47h gives for
// a drive (0 for the current drive, whose letter function 19h gives, 1 for A:,
// ...), at most 66 characters and the terminator. Returns false when DOS
// knows no current directory of the drive (sets carry).
constexpr int saved_directory_size = 68;
bool save_current_directory(uint8_t drive, char (&saved)[saved_directory_size]);
