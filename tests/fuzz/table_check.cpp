#include "table_check.h"
#include "core/drive_tables.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace {
struct Region {
    uint32_t start;
    uint32_t end;
};

constexpr FarPtr join_count_address =
    DosMachine::list_of_lists_address.plus(list_of_lists::join_count);

Region field(FarPtr entry, uint16_t offset, uint16_t width) {
    uint32_t start = DosMachine::linear(entry.plus(offset));
    return Region{start, start + width};
}

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

} // namespace

std::string describe_address(const DosMachine& machine, uint32_t address) {
    for (int drive = 0; machine.cds(drive); ++drive) {
        uint32_t start = DosMachine::linear(*machine.cds(drive));
        if (address >= start && address < start + cds_entry::size)
            return std::string{"CDS entry of "} + static_cast<char>('A' + drive) + ": at offset " +
                   hex(address - start) + "h";
    }
    uint32_t lol = DosMachine::linear(DosMachine::list_of_lists_address);
    if (address >= lol && address < lol + list_of_lists::size)
        return "List of Lists at offset " + hex(address - lol) + "h";
    return "memory at " + hex(address) + "h";
}

namespace {
uint16_t flags_of(const DosMachine& machine, FarPtr entry) {
    return machine.read16(entry.plus(cds_entry::flags));
}

// The drive whose current directory an attach changes on its way, if any.
std::optional<int> changed_directory_drive(const Command& command, const DosMachine& before) {
    const std::string& directory = command.directory;
    if (command.kind != Command::Attach || !oracle::names_drive(directory))
        return std::nullopt;
    int drive = oracle::drive_index(directory);
    if (!before.cds(drive))
        return std::nullopt;
    return drive;
}
} // namespace

std::string table_fault(Tool tool, const Command& command, const DosMachine& before,
                        const DosMachine& after, int status) {
    if (after.current_drive != before.current_drive)
        return "the current drive changed";
    if (after.directories != before.directories)
        return "a directory tree changed";

    std::vector<Region> allowed;
    bool done = status == 0 && (command.kind == Command::Attach || command.kind == Command::Detach);
    std::optional<int> drive;
    if (done) {
        int index = oracle::drive_index(command.drive);
        if (index < 0 || !before.cds(index))
            return "status 0 for a drive without a CDS entry";
        drive = index;
        FarPtr entry = *before.cds(index);
        uint16_t changed_flags = flags_of(before, entry) ^ flags_of(after, entry);
        if (tool == Tool::Join) {
            allowed.push_back(field(entry, cds_entry::path, cds_entry::path_size));
            allowed.push_back(field(entry, cds_entry::flags, 2));
            allowed.push_back(field(entry, cds_entry::root_offset, 2));
            allowed.push_back(Region{DosMachine::linear(join_count_address),
                                     DosMachine::linear(join_count_address) + 1});
            if ((changed_flags & ~CDS_JOIN) != 0)
                return "a join changed flag bits other than its own";
        } else if (command.kind == Command::Attach) {
            allowed.push_back(field(entry, 0, cds_entry::size));
        } else {
            allowed.push_back(field(entry, cds_entry::path, cds_entry::path_size));
            allowed.push_back(field(entry, cds_entry::flags, 2));
            allowed.push_back(field(entry, cds_entry::dpb, 4));
            allowed.push_back(field(entry, cds_entry::start_cluster, 2));
            allowed.push_back(field(entry, cds_entry::root_offset, 2));
            if ((changed_flags & ~(CDS_SUBST | CDS_PHYSICAL)) != 0)
                return "an unsubst changed flag bits other than SUBST and PHYSICAL";
        }
    }

    // The change of directory on the way may leave the path DOS stores for the
    // directory argument; the restore undoes it only on the current drive.
    // Both cache their directory's cluster in the drive's start_cluster.
    std::optional<int> changed = changed_directory_drive(command, before);
    if (command.kind == Command::Attach && before.cds(before.current_drive))
        allowed.push_back(field(*before.cds(before.current_drive), cds_entry::start_cluster, 2));
    if (changed && changed != drive) {
        FarPtr entry = *before.cds(*changed);
        allowed.push_back(field(entry, cds_entry::path, cds_entry::path_size));
        allowed.push_back(field(entry, cds_entry::start_cluster, 2));
        DosMachine moved = before;
        moved.change_directory(command.directory);
        std::string path = after.cds_path(entry);
        if (path != before.cds_path(entry) && path != moved.cds_path(entry))
            return std::string{"the current directory of "} + static_cast<char>('A' + *changed) +
                   ": became " + path + ", no change of directory leads there";
    }

    const uint8_t* old_bytes = before.memory.data();
    const uint8_t* new_bytes = after.memory.data();
    if (std::memcmp(old_bytes, new_bytes, DosMachine::memory_size) == 0)
        return "";
    for (uint32_t address = 0; address < DosMachine::memory_size; ++address) {
        if (old_bytes[address] == new_bytes[address])
            continue;
        bool inside = false;
        for (const Region& region : allowed)
            inside = inside || (address >= region.start && address < region.end);
        if (!inside)
            return describe_address(before, address) + " changed from " + hex(old_bytes[address]) +
                   "h to " + hex(new_bytes[address]) + "h";
    }
    return "";
}

std::string detach_fault(Tool tool, const Command& attach, const DosMachine& before_attach,
                         const DosMachine& after_detach) {
    int drive = oracle::drive_index(attach.drive);
    FarPtr entry = *after_detach.cds(drive);
    const char root[] = {static_cast<char>('A' + drive), ':', '\\', '\0'};
    for (uint16_t i = 0; i < sizeof root; ++i)
        if (after_detach.read8(entry.plus(cds_entry::path + i)) != static_cast<uint8_t>(root[i]))
            return "the path is not the bare root of the drive";
    if (after_detach.read16(entry.plus(cds_entry::root_offset)) != 2)
        return "root_offset is not 2";
    if (after_detach.read8(join_count_address) != before_attach.read8(join_count_address))
        return "join_count is not back where it was";
    uint16_t flags = flags_of(after_detach, entry);
    if (tool == Tool::Join)
        return flags & CDS_JOIN ? "the JOIN bit is still set" : "";
    if (flags & CDS_SUBST)
        return "the SUBST bit is still set";
    FarPtr block = after_detach.chain_block(drive);
    FarPtr dpb = after_detach.read_ptr(entry.plus(cds_entry::dpb));
    if (dpb.offset != block.offset || dpb.segment != block.segment)
        return "dpb is not the block at the drive's position of the chain";
    if (block.is_null() && (flags & CDS_PHYSICAL))
        return "PHYSICAL is kept without a DPB";
    if (after_detach.read16(entry.plus(cds_entry::start_cluster)) != 0xFFFF)
        return "start_cluster is not FFFFh";
    return "";
}
