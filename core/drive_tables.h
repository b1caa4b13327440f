// DOS's drive tables as far as the tools use them: the List of Lists, the
// Current Directory Structure array and the Drive Parameter Block chain, in the
// DOS 4.0 and later layout.
#pragma once

#include "far_pointer.h"
#include "text.h"
#include <stddef.h>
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
constexpr uint16_t flags_high = 0x44; // the byte that holds the bits the tools use
constexpr uint16_t dpb = 0x45;
constexpr uint16_t start_cluster = 0x49;
constexpr uint16_t cached_drive = 0x4D;
constexpr uint16_t root_offset = 0x4F;
constexpr uint16_t size = 0x58;
// Before DOS 4 the entries are 81 bytes apart, with the fields above at the
// same offsets.
constexpr uint16_t dos3_size = 0x51;

// root_offset of a drive that is neither joined nor substituted: the
// backslash of "X:\".
constexpr uint16_t bare_root_offset = 2;
// start_cluster when DOS has to look the current directory up by its path.
constexpr uint16_t cluster_not_looked_up = 0xFFFF;
// cached_drive as in an entry DOS has never used: it names no drive.
constexpr uint8_t no_cached_drive = 0xFF;
} // namespace cds_entry

namespace dpb_block {
constexpr uint16_t drive = 0x00; // the drive's index, 0 for A:
constexpr uint16_t next_dpb = 0x19;
constexpr uint16_t chain_end_offset = 0xFFFF;
// More blocks than DOS ever links: a chain that loops ends here.
constexpr int16_t longest_chain = 32;
} // namespace dpb_block

// Bits of CdsEntry flags. All lie in its high byte; the others are left alone.
enum CdsFlag : uint16_t {
    CDS_SUBST = 0x1000,
    CDS_JOIN = 0x2000,
    CDS_PHYSICAL = 0x4000,
    CDS_NETWORK = 0x8000,
};

// A CDS entry as the tools work on it: read whole from DOS memory, decided on
// and changed here, and written back whole to where it was read, so that
// bytes not changed are written with the values they had. The entry's bytes
// start one byte past a word boundary, so that DOS's words, all at odd
// offsets, lie at even addresses and are reached as words. The tools keep
// their entries in static storage: on the 8086 a frame holding 88-byte
// records puts every local beyond the reach of a one-byte displacement.
struct CdsEntry {
    FarPtr address; // where DOS keeps the entry
    uint8_t before_entry;
    char path[cds_entry::path_size];
    uint16_t flags;
    FarPtr dpb;
    uint16_t start_cluster;
    uint8_t reserved_4b[2];
    // The DR kernels cache here the physical drive whose clusters the entry's
    // other words (a substitution's root among them) belong to, and look them
    // up afresh by path when it is not the drive the path names. MS-DOS keeps
    // a word for network drives here, unused on a local one.
    uint8_t cached_drive;
    uint8_t reserved_4e;
    uint16_t root_offset;
    uint8_t reserved_51[7];

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(path); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(path); }
};
constexpr size_t entry_offset(size_t record_offset) {
    return record_offset - offsetof(CdsEntry, path);
}
static_assert(entry_offset(offsetof(CdsEntry, reserved_51)) + 7 == cds_entry::size, "88 bytes");
static_assert(entry_offset(offsetof(CdsEntry, flags)) == cds_entry::flags, "flags at 43h");
static_assert(entry_offset(offsetof(CdsEntry, dpb)) == cds_entry::dpb, "dpb at 45h");
static_assert(entry_offset(offsetof(CdsEntry, start_cluster)) == cds_entry::start_cluster,
              "cluster at 49h");
static_assert(entry_offset(offsetof(CdsEntry, cached_drive)) == cds_entry::cached_drive,
              "drive at 4Dh");
static_assert(entry_offset(offsetof(CdsEntry, root_offset)) == cds_entry::root_offset,
              "root at 4Fh");
static_assert(offsetof(CdsEntry, flags) % 2 == 0, "flags as a word");

// DOS's tables as each build reaches them: the DOS build through its runtime
// (INT 21h function 52h for every lookup), the host build through the
// simulated machine's own accessors.

// A drive's CDS entry read whole, with its address: 88 bytes, from entries 88
// bytes apart, or 81 before DOS 4 (whose fields lie at the same offsets), as
// the version read at the start says. False, and the entry untouched, when the
// List of Lists counts no such drive; a negative index counts as none.
bool read_drive_entry(int16_t index, CdsEntry& entry);
// Writes an entry back whole to where it was read.
void cds_write(const CdsEntry& entry);
// The DPB whose drive byte is the drive's index, or null when the chain
// ends (at the offset FFFFh, whatever the segment), or runs longer than DOS
// ever links, before one is found.
FarPtr drive_dpb(int16_t index);
// The number of joined drives in the List of Lists, and a change to it that
// wraps as a byte does.
uint8_t read_join_count();
void add_to_join_count(int8_t amount);

// Where a drive's CDS entry lies; null when the array has none for the index.
FarPtr drive_cds(int16_t index);

// The first drive from index on whose entry carries flag, with the entry read;
// -1 when the CDS array ends first.
int16_t next_flagged_drive(int16_t index, CdsFlag flag, CdsEntry& entry);
// The entries the tools read, in static storage (see CdsEntry), each slot with
// one purpose; the same places in every function let the packer find the code
// alike.
struct DriveEntries {
    // The entry a command changes and writes back: the joined, unjoined or
    // unsubstituted drive's, the copy of the source's entry that a
    // substitution writes over the drive's; the listing's, in turn.
    CdsEntry changed;
    // The entry read beside it: a join's target, the drive a substitution
    // replaces, each entry whose clusters an unjoin forgets.
    CdsEntry beside;
    // A join target's drive as it was before the change of directory.
    CdsEntry target_before;
    // Each entry in turn of a walk over the array by the checks.
    CdsEntry scanned;
};
extern DriveEntries drive_entries;

// Drive index of an argument's first character: 0 for A:, 1 for B:, ...
int16_t drive_index(char c);

// When a path is directory or lies below it, the rest of the path behind
// directory (its terminator or a backslash); else null. The path's letters may
// be of either case, as typed; directory is a stored path, in DOS's upper
// case. Compares at most a path field, so neither text needs its terminator
// within it.
const char* lies_within(const char* path, const char* directory);

// True when a path lies at or below the path of a joined drive, its join
// point: a stored path, or a typed one, judged by its text alone, which only
// a text in full form from its drive's root can match; one that climbs out of
// the point again with ".." does not lie there.
bool lies_in_join_point(const char* path);

// True when a stored path is a drive's root, "X:\".
constexpr bool is_bare_root(const char* path) {
    return path[2] == '\\' && path[3] == '\0';
}

// Copies the whole path field of an entry, as DOS memory holds it now, into
// another entry.
void copy_path(CdsEntry& destination, const CdsEntry& source);

// Takes an entry back to its own drive's root, as a detach leaves it: path
// "X:\" (the rest of the field left alone), root_offset at the backslash, and
// the current directory to be looked up afresh.
void return_to_own_root(CdsEntry& entry, int16_t index);
