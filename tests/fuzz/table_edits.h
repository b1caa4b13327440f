// Raw writes to DOS's tables, as other software or a damaged DOS can leave
// them: paths without a terminator, odd flags and offsets, a LASTDRIVE beyond
// the letters, a CDS array or DPB chain whose offsets wrap in their segment,
// and DPB links that loop.
#pragma once

#include "simulator/dos/dos_machine.h"

#include <cstdint>

enum class TableEdit : uint8_t {
    PathByte,     // one byte of a path: value's high byte the position, low byte the byte
    Unterminate,  // the path filled up to its last byte with value's low byte, so no terminator
    Flags,        // the flags word
    RootOffset,   // the root_offset word
    StartCluster, // the start_cluster word
    LastDrive,    // last_drive: value's low byte
    JoinCount,    // join_count: value's low byte
    MoveCds,      // the CDS array moved to offset value of one of four segments
    MoveDpbChain, // the DPB chain moved to offset value of one of four other segments
    LinkDpb,      // a block's next_dpb pointed at an earlier or later block, or at the end
};
constexpr uint8_t table_edits = static_cast<uint8_t>(TableEdit::LinkDpb) + 1;

// Applies one edit. The entry edits act on drive's entry, if the array has
// one; the moves take drive to choose the segment, and LinkDpb as the
// position in the chain of the block it changes.
void edit_tables(DosMachine& machine, TableEdit edit, uint8_t drive, uint16_t value);
