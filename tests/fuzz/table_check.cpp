#include "table_check.h"
#include "core/drive_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr FarPtr join_count_address =
    DosMachine::list_of_lists_address.plus(list_of_lists::join_count);

// The linear addresses a command may write. A field's bytes follow its
// offset, which wraps within the segment, so they need not be contiguous.
using Allowed = std::vector<uint32_t>;

void allow(Allowed& allowed, FarPtr entry, uint16_t offset, uint16_t width) {
    for (uint16_t i = 0; i < width; ++i)
        allowed.push_back(DosMachine::linear(entry.plus(static_cast<uint16_t>(offset + i))));
}

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}
} // namespace

std::string describe_address(const DosMachine& machine, uint32_t address) {
    for (int drive = 0; machine.cds(drive); ++drive)
        for (uint16_t i = 0; i < cds_entry::size; ++i)
            if (DosMachine::linear(machine.cds(drive)->plus(i)) == address)
                return std::string{"CDS entry of "} + static_cast<char>('A' + drive) +
                       ": at offset " + hex(i) + "h";
    uint32_t lol = DosMachine::linear(DosMachine::list_of_lists_address);
    if (address >= lol && address < lol + list_of_lists::size)
        return "List of Lists at offset " + hex(address - lol) + "h";
    return "memory at " + hex(address) + "h";
}

namespace {
uint16_t flags_of(const DosMachine& machine, FarPtr entry) {
    return machine.read16(entry.plus(cds_entry::flags));
}

// What a change of directory writes in an entry: the path and the cluster
// DOS caches for it.
std::vector<uint8_t> directory_state(const DosMachine& machine, FarPtr entry) {
    std::vector<uint8_t> bytes;
    for (uint16_t i = 0; i < cds_entry::path_size; ++i)
        bytes.push_back(machine.read8(entry.plus(i)));
    bytes.push_back(machine.read8(entry.plus(cds_entry::start_cluster)));
    bytes.push_back(machine.read8(entry.plus(cds_entry::start_cluster + 1)));
    return bytes;
}

// True when a path is directory or lies below it. A directory that fills
// its whole field without a terminator is no directory and holds nothing.
bool at_or_below(const std::string& path, const std::string& directory) {
    return directory.size() < cds_entry::path_size &&
           path.compare(0, directory.size(), directory) == 0 &&
           (path.size() == directory.size() || path[directory.size()] == '\\');
}

// A change back to a saved directory, or to its drive's root when it can no
// longer be reached.
void restore(DosMachine& machine, const std::string& directory) {
    if (!machine.change_directory(directory))
        machine.change_directory(directory.substr(0, 3));
}

// The machines an attach's changes of directory can lead to: to the
// directory argument or not, then back to the saved directory of the current
// drive; that change back also as the tables the attach left see it, since a
// new join point may lie on the way; and for the directory argument's drive,
// when it is another one, back to its own saved directory on those tables.
// Each change back goes to the drive's root when the saved directory can no
// longer be reached, and each change leaves DOS's full form and its cluster
// in the entry of the drive it names.
std::vector<DosMachine> directory_changes(const Command& command, const DosMachine& before,
                                          const DosMachine& after) {
    std::string current;
    before.current_directory(0, current);
    std::string saved =
        std::string{static_cast<char>('A' + before.current_drive), ':', '\\'} + current;
    DosMachine moved = before;
    if (oracle::names_drive(command.directory))
        moved.change_directory(command.directory);
    std::vector<DosMachine> machines = {before, moved, after};
    for (DosMachine& machine : machines)
        restore(machine, saved);

    int other = oracle::drive_index(command.directory);
    std::string below;
    if (oracle::names_drive(command.directory) && other != before.current_drive &&
        before.current_directory(static_cast<uint8_t>(other + 1), below)) {
        DosMachine restored = after;
        restore(restored, std::string{static_cast<char>('A' + other), ':', '\\'} + below);
        machines.push_back(restored);
    }
    return machines;
}

// Why a join that succeeded should have been refused: a drive that DOS cannot
// reach through the join point, a target on a network drive, a drive that
// then contains itself, a join point that meets another one or lies on a
// joined drive, or one that holds a drive's current directory.
std::string join_point_fault(const Command& command, const DosMachine& before,
                             const DosMachine& after, int drive) {
    FarPtr joined = *before.cds(drive);
    uint16_t flags = flags_of(before, joined);
    if ((flags & CDS_PHYSICAL) == 0 || (flags & CDS_NETWORK) != 0)
        return "a join took a drive that is not a physical local drive";
    if (before.read_ptr(joined.plus(cds_entry::dpb)).is_null())
        return "a join took a drive without a DPB";
    if (flags_of(before, *before.cds(oracle::drive_index(command.directory))) & CDS_NETWORK)
        return "a join onto a network drive";
    std::string point = after.cds_path(*after.cds(drive));
    if (point.empty() || point[0] == 'A' + drive)
        return "a join made a drive contain itself";
    for (int other = 0; before.cds(other); ++other) {
        FarPtr entry = *before.cds(other);
        std::string path = before.cds_path(entry);
        std::string name{static_cast<char>('A' + other), ':'};
        if (flags_of(before, entry) & CDS_JOIN) {
            if (oracle::drive_index(point) == other)
                return "a join onto joined drive " + name;
            if (at_or_below(point, path) || at_or_below(path, point))
                return "a join at, above or below the join point of " + name;
        } else if ((flags_of(before, entry) & CDS_NETWORK) == 0 && at_or_below(path, point)) {
            return "a join onto the current directory of " + name;
        }
    }
    return "";
}

// Why an unjoin left a cluster cached in a directory at or below the join
// point, where it would lead into another directory of the drive.
std::string cached_cluster_fault(const DosMachine& before, const DosMachine& after, int drive) {
    std::string point = before.cds_path(*before.cds(drive));
    for (int other = 0; after.cds(other); ++other) {
        FarPtr entry = *after.cds(other);
        if (other != drive && (flags_of(after, entry) & CDS_NETWORK) == 0 &&
            at_or_below(after.cds_path(entry), point) &&
            after.read16(entry.plus(cds_entry::start_cluster)) != 0xFFFF)
            return std::string{"an unjoin left the cached cluster of "} +
                   static_cast<char>('A' + other) + ":";
    }
    return "";
}
} // namespace

std::string table_fault(Tool tool, const Command& command, const DosMachine& before,
                        const DosMachine& after, int status) {
    if (after.current_drive != before.current_drive)
        return "the current drive changed";
    if (after.directories != before.directories)
        return "a directory tree changed";

    Allowed allowed;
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
            allow(allowed, entry, cds_entry::path, cds_entry::path_size);
            allow(allowed, entry, cds_entry::flags, 2);
            allow(allowed, entry, cds_entry::start_cluster, 2);
            allow(allowed, entry, cds_entry::root_offset, 2);
            allowed.push_back(DosMachine::linear(join_count_address));
            if ((changed_flags & ~CDS_JOIN) != 0)
                return "a join changed flag bits other than its own";
            std::string fault = command.kind == Command::Attach
                                    ? join_point_fault(command, before, after, index)
                                    : cached_cluster_fault(before, after, index);
            if (!fault.empty())
                return fault;
            // An unjoin forgets the clusters cached at or below the join point.
            std::string point = before.cds_path(entry);
            for (int other = 0; command.kind == Command::Detach && before.cds(other); ++other)
                if ((flags_of(before, *before.cds(other)) & CDS_NETWORK) == 0 &&
                    at_or_below(before.cds_path(*before.cds(other)), point))
                    allow(allowed, *before.cds(other), cds_entry::start_cluster, 2);
        } else if (command.kind == Command::Attach) {
            if ((flags_of(before, entry) & CDS_NETWORK) ||
                (flags_of(before, *before.cds(oracle::drive_index(command.directory))) &
                 CDS_NETWORK))
                return "a substitution for or of a network drive";
            allow(allowed, entry, 0, cds_entry::size);
        } else {
            allow(allowed, entry, cds_entry::path, cds_entry::path_size);
            allow(allowed, entry, cds_entry::flags, 2);
            allow(allowed, entry, cds_entry::dpb, 4);
            allow(allowed, entry, cds_entry::start_cluster, 2);
            allow(allowed, entry, cds_entry::root_offset, 2);
            if ((changed_flags & ~(CDS_SUBST | CDS_PHYSICAL)) != 0)
                return "an unsubst changed flag bits other than SUBST and PHYSICAL";
        }
    }

    // Other drives' current directories may only change as the attach's
    // changes of directory leave them.
    std::vector<DosMachine> changes;
    for (int other = 0; command.kind == Command::Attach && before.cds(other); ++other) {
        FarPtr entry = *before.cds(other);
        std::vector<uint8_t> state = directory_state(after, entry);
        if (other == drive || state == directory_state(before, entry))
            continue;
        if (changes.empty())
            changes = directory_changes(command, before, after);
        bool reached = false;
        for (const DosMachine& changed : changes)
            reached = reached || state == directory_state(changed, entry);
        if (!reached)
            return std::string{"the current directory of "} + static_cast<char>('A' + other) +
                   ": became " + after.cds_path(entry) + ", no change of directory leads there";
        allow(allowed, entry, cds_entry::path, cds_entry::path_size);
        allow(allowed, entry, cds_entry::start_cluster, 2);
    }

    const uint8_t* old_bytes = before.memory.data();
    const uint8_t* new_bytes = after.memory.data();
    if (std::memcmp(old_bytes, new_bytes, DosMachine::memory_size) == 0)
        return "";
    for (uint32_t address = 0; address < DosMachine::memory_size; ++address) {
        if (old_bytes[address] == new_bytes[address])
            continue;
        if (std::find(allowed.begin(), allowed.end(), address) == allowed.end())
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
    if (after_detach.read16(entry.plus(cds_entry::start_cluster)) != 0xFFFF)
        return "start_cluster is not FFFFh";
    uint16_t flags = flags_of(after_detach, entry);
    if (tool == Tool::Join)
        return flags & CDS_JOIN ? "the JOIN bit is still set" : "";
    if (flags & CDS_SUBST)
        return "the SUBST bit is still set";
    FarPtr block = after_detach.dpb_of(drive);
    FarPtr dpb = after_detach.read_ptr(entry.plus(cds_entry::dpb));
    if (dpb.offset != block.offset || dpb.segment != block.segment)
        return "dpb is not the block the chain keeps for the drive";
    if (block.is_null() && (flags & CDS_PHYSICAL))
        return "PHYSICAL is kept without a DPB";
    return "";
}
