// The DOS services both tools rely on. Each build supplies one implementation:
// INT 21h on DOS, the simulated machine on the host.
#pragma once

#include "far_pointer.h"
#include <stdint.h>

struct CdsEntry;

// INT 21h function 30h, asked with AL = 0: in the low word the version, its
// major number times 256 plus its minor number (3.30 as 031Eh), and in the
// high word BX, whose high byte is the OEM number that names the kernel.
// Called once at the start, before any other service.
uint32_t dos_get_version();
constexpr uint8_t freedos_oem_number = 0xFD;

// INT 21h function 52h: ES:BX, the List of Lists.
FarPtr dos_get_list_of_lists();

// INT 21h function 3Bh: returns false when DOS sets carry.
bool dos_change_directory(const char* path);

// The CDS entry of a drive (0 for A:) in the array that the List of Lists
// points to, read whole with its address: 88 bytes, from entries 88 bytes
// apart, or 81 before DOS 4 (whose fields lie at the same offsets), as the
// version read at the start says. False, with nothing written, when the List
// of Lists counts no such drive; a negative index counts as none.
bool dos_read_cds_entry(int16_t index, CdsEntry& entry);
// Writes such an entry back whole to where it was read.
void dos_write_cds_entry(const CdsEntry& entry);

// Along the DPB chain that the List of Lists starts, the block whose drive
// byte is index (0 for A:); null when the chain ends (at the offset FFFFh,
// whatever the segment) or runs 32 blocks, more than DOS ever links, first.
FarPtr dos_find_dpb(int16_t index);

// The number of joined drives in the List of Lists, and a change to it that
// wraps as a byte does.
uint8_t dos_read_join_count();
void dos_add_to_join_count(int8_t amount);

// Direct access to DOS memory, a byte at a time: offsets wrap within the
// segment, and no word access can straddle its end.
uint8_t far_read8(FarPtr address);
void far_write8(FarPtr address, uint8_t value);
// A far pointer stored in DOS memory, offset word first, read byte by byte.
FarPtr far_read_ptr(FarPtr address);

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
