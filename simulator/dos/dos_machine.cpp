// The simulated machine's memory and the drive tables in it, as DOS builds
// them at start and as the rest of the simulated DOS reads and writes them.
#include "dos_machine.h"
#include "dos_names.h"

#include <cstring>

namespace {
constexpr uint8_t reserved_fill = 0xA0; // marks the CDS bytes the tools never write alone
constexpr uint8_t dpb_fill = 0xCC;
} // namespace

// Memory starts zeroed, and current drive 2 is C:. The tables are laid down in the order of their
// dependence: the DPB chain, the list of lists that points to it, then the CDS entries, which are
// stored through the list.
DosMachine::DosMachine(const MachineOptions& options)
    : memory(memory_size), dos_version(static_cast<uint8_t>(options.dos_version)),
      current_drive(2) {
    FarPtr lol = list_of_lists_address;
    for (uint16_t dpb = 0; dpb < options.dpb_count; ++dpb) {
        FarPtr block = dpb_chain_address.plus(static_cast<uint16_t>(dpb * dpb_size));
        // The fill goes in first, because the drive bytes and the link are then written over it.
        for (uint16_t i = 0; i < dpb_size; ++i)
            write8(block.plus(i), dpb_fill);
        write8(block, static_cast<uint8_t>(dpb));
        write8(block.plus(1), static_cast<uint8_t>(dpb));
        bool last = dpb + 1 == options.dpb_count;
        // The blocks lie end to end, at offsets 100h, 121h, 142h and 163h for the default four;
        // the last one links to FFFF:FFFF, whose offset ends a walk.
        FarPtr next = last ? FarPtr{0xFFFF, 0xFFFF} : block.plus(dpb_size);
        write16(block.plus(dpb_block::next_dpb), next.offset);
        write16(block.plus(dpb_block::next_dpb + 2), next.segment);
    }
    // With no blocks the list itself holds the end mark, so a walk stops before it reads a block.
    FarPtr first_dpb = options.dpb_count > 0 ? dpb_chain_address : FarPtr{0xFFFF, 0xFFFF};
    write16(lol.plus(list_of_lists::first_dpb), first_dpb.offset);
    write16(lol.plus(list_of_lists::first_dpb + 2), first_dpb.segment);
    // put_entry finds its target through this pointer and the last_drive byte, so both must be in
    // memory before the drive loop below.
    write16(lol.plus(list_of_lists::cds_array), cds_array_address.offset);
    write16(lol.plus(list_of_lists::cds_array + 2), cds_array_address.segment);
    write8(lol.plus(list_of_lists::last_drive), static_cast<uint8_t>(options.last_drive));
    write8(lol.plus(list_of_lists::join_count), 0);

    for (int drive = 0; drive < options.last_drive; ++drive) {
        CdsEntry entry;
        // The fill differs by drive, A0h for A: up to A4h for E:, so bytes copied from one entry
        // to another can be told apart. It must precede the fields set below.
        std::memset(&entry, reserved_fill + drive, sizeof entry);
        std::memset(entry.path, 0, sizeof entry.path);
        entry.path[0] = static_cast<char>('A' + drive);
        entry.path[1] = ':';
        entry.path[2] = '\\';
        bool physical = drive < physical_drives;
        bool has_dpb = physical && drive < options.dpb_count;
        // Drives A: to D: are physical. With the default five entries, E: has no flags and so is
        // not usable until something sets them.
        entry.flags = physical ? CDS_PHYSICAL : 0;
        entry.dpb = has_dpb ? dpb_chain_address.plus(static_cast<uint16_t>(drive * dpb_size))
                            : null_far_ptr;
        entry.start_cluster = cds_entry::cluster_not_looked_up;
        entry.root_offset = cds_entry::bare_root_offset;
        put_entry(drive, entry);
    }

    // Numbered as made: A:\DOCS 2; C:\DOS 2, C:\DOS\SUB 3, C:\FLOPPY 4, C:\DATA 5; D:\BIN 2.
    for (const char* path : {"DOCS"})
        directories[0].add(path);
    for (const char* path : {"DOS", "DOS\\SUB", "FLOPPY", "DATA"})
        directories[2].add(path);
    for (const char* path : {"BIN"})
        directories[3].add(path);
}

// Low byte first, as the 8086 stores a word; write16 mirrors it.
uint16_t DosMachine::read16(FarPtr address) const {
    return static_cast<uint16_t>(read8(address) | read8(address.plus(1)) << 8);
}

void DosMachine::write16(FarPtr address, uint16_t value) {
    write8(address, static_cast<uint8_t>(value));
    write8(address.plus(1), static_cast<uint8_t>(value >> 8));
}

FarPtr DosMachine::read_ptr(FarPtr address) const {
    // A far pointer lies in memory as its offset, then its segment.
    return FarPtr{read16(address), read16(address.plus(2))};
}

int DosMachine::last_drive() const {
    // Read from the simulated memory on every call, so a change made there by a program takes
    // effect at once.
    return read8(list_of_lists_address.plus(list_of_lists::last_drive));
}

// With a last_drive of 5, indexes 0 to 4 have entries, and 5 or a negative index gives none. The
// array pointer is also read afresh, so a relocated array is followed.
std::optional<FarPtr> DosMachine::cds(int drive) const {
    if (drive < 0 || drive >= last_drive())
        return std::nullopt;
    FarPtr array = read_ptr(list_of_lists_address.plus(list_of_lists::cds_array));
    return array.plus(static_cast<uint16_t>(drive * cds_entry::size));
}

std::string DosMachine::cds_path(FarPtr entry) const {
    std::string path;
    // A path that fills the field without a NUL ends at the field's end.
    for (uint16_t i = 0; i < cds_entry::path_size; ++i) {
        char c = static_cast<char>(read8(entry.plus(i)));
        if (c == '\0')
            break;
        path += c;
    }
    return path;
}

// The result is a copy: a change to it reaches the machine only through put_entry.
std::optional<CdsEntry> DosMachine::entry(int drive) const {
    std::optional<FarPtr> address = cds(drive);
    if (!address)
        return std::nullopt;
    CdsEntry entry;
    uint8_t* bytes = entry.bytes();
    for (uint16_t i = 0; i < cds_entry::size; ++i)
        bytes[i] = read8(address->plus(i));
    return entry;
}

void DosMachine::put_entry(int drive, const CdsEntry& entry) {
    // The drive must have an entry, as the optional is dereferenced unchecked; callers make sure
    // by an earlier lookup or by staying below last_drive.
    FarPtr address = *cds(drive);
    const uint8_t* bytes = entry.bytes();
    for (uint16_t i = 0; i < cds_entry::size; ++i)
        write8(address.plus(i), bytes[i]);
}

FarPtr DosMachine::dpb_of(int drive) const {
    FarPtr block = read_ptr(list_of_lists_address.plus(list_of_lists::first_dpb));
    // The step limit ends the walk even if the links form a loop.
    for (int step = 0; step < dpb_block::longest_chain; ++step) {
        if (block.offset == dpb_block::chain_end_offset)
            break;
        if (read8(block.plus(dpb_block::drive)) == drive)
            return block;
        block = read_ptr(block.plus(dpb_block::next_dpb));
    }
    return null_far_ptr;
}

// A joined drive is not usable even when it is physical, and one that is neither physical nor
// substituted is not either. An index beyond the table counts as unusable.
bool DosMachine::drive_usable(int drive) const {
    std::optional<CdsEntry> found = entry(drive);
    return found && (found->flags & CDS_JOIN) == 0 &&
           (found->flags & (CDS_PHYSICAL | CDS_SUBST)) != 0;
}
