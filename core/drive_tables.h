// DOS's drive tables as far as the tools use them: the List of Lists, the
// Current Directory Structure array and the Drive Parameter Block chain, in the
// DOS 4.0 and later layout.
#pragma once

#include "far_pointer.h"
#include "text.h"
#include <stdint.h>

namespace list_of_lists {
constexpr uint16_t first_dpb = 0x00;
constexpr uint16_t cds_array = 0x16;
constexpr uint16_t last_drive = 0x21;
constexpr uint16_t join_count = 0x34;
constexpr uint16_t size = 0x35; // the bytes up to and including join_count
} // namespace list_of_lists

namespace cds_entry {
constexpr uint16_t path = 0x00;
constexpr uint16_t path_size = 67;
constexpr uint16_t flags = 0x43;
constexpr uint16_t flags_high = 0x44; // the byte that holds the bits below
constexpr uint16_t dpb = 0x45;
constexpr uint16_t start_cluster = 0x49;
constexpr uint16_t root_offset = 0x4F;
constexpr uint16_t size = 0x58;
static_assert(path + path_size == flags, "path runs up to flags");
static_assert(flags_high == flags + 1, "little-endian flags word");
static_assert(dpb + 4 <= start_cluster && root_offset + 2 <= size, "fields fit the entry");
} // namespace cds_entry

namespace dpb_block {
constexpr uint16_t next_dpb = 0x19;
constexpr uint16_t chain_end_offset = 0xFFFF;
} // namespace dpb_block

// Bits of CdsEntry flags. Tests, settings and clearings act on the high byte.
enum CdsFlag : uint16_t {
    CDS_SUBST = 0x1000,
    CDS_JOIN = 0x2000,
    CDS_PHYSICAL = 0x4000,
};

constexpr uint8_t high_byte(CdsFlag flag) {
    return static_cast<uint8_t>(flag >> 8);
}

FarPtr far_read_ptr(FarPtr address);
void far_write_ptr(FarPtr address, FarPtr value);

FarPtr get_list_of_lists();
FarPtr drive_cds(int16_t index);
FarPtr drive_dpb(int16_t position);
void far_copy(FarPtr destination, FarPtr source, uint16_t count);

// Drive index of an argument's first character: 0 for A:, 1 for B:, ...
int16_t drive_index(char c);

bool cds_has_flag(FarPtr entry, CdsFlag flag);
void cds_set_flag(FarPtr entry, CdsFlag flag);
void cds_clear_flag(FarPtr entry, CdsFlag flag);

// True when an entry's path is a drive's root, "X:\".
bool cds_path_is_bare_root(FarPtr entry);

// Writes "X:\" and a terminator into an entry's path; the rest is left alone.
void cds_write_bare_root(FarPtr entry, char drive_letter);
