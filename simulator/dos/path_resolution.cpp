// How the simulated DOS finds where a path leads: the drive it names, DOS's
// full form of it built by name from that drive's CDS entry, the joins it runs
// through, and the directory that a cached start_cluster stands for.
#include "dos_machine.h"
#include "dos_names.h"

#include <algorithm>

namespace {
constexpr int join_depth_limit = DosMachine::drive_letters;

// A path as a program hands it to DOS: the drive it names, or the current one,
// and the rest, which is relative unless it starts with a backslash.
struct DrivePath {
    int drive;
    std::string rest;
    bool relative;
};

std::optional<DrivePath> split_drive(const std::string& path, int current_drive) {
    DrivePath split{current_drive, path, true};
    if (path.size() >= 2 && path[1] == ':') {
        char letter = ascii_upper(path[0]);
        if (letter < 'A' || letter > 'Z')
            return std::nullopt;
        split.drive = letter - 'A';
        split.rest = path.substr(2);
    }
    split.relative = split.rest.empty() || (split.rest[0] != '\\' && split.rest[0] != '/');
    return split;
}

// DOS's full form of a path on a drive, built by name from the drive's CDS
// entry; for a relative path that stays at or below the drive's current
// directory, also the names it adds to that directory.
struct FullForm {
    std::string text;
    std::optional<std::vector<std::string>> below_current;
};

std::optional<FullForm> full_form_of(const CdsEntry& entry, const DrivePath& path) {
    // The first root_offset characters of the stored path name the drive's root.
    std::string stored = path_text(entry);
    size_t root_offset = entry.root_offset;
    if (root_offset < 2 || root_offset > stored.size())
        return std::nullopt;
    std::string prefix = stored.substr(0, root_offset);
    if (prefix.back() == '\\')
        prefix.pop_back();
    if (prefix.size() < 2)
        return std::nullopt; // no drive and colon before the root's backslash
    std::vector<std::string> current = split_components(stored.substr(root_offset));
    std::vector<std::string> parts;
    if (path.relative)
        parts = current;
    for (const std::string& part : split_components(path.rest)) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (valid_name(part)) {
            parts.push_back(part);
        } else {
            return std::nullopt;
        }
    }
    std::string below = join_components(parts);
    FullForm full{prefix.size() == 2 || !below.empty() ? prefix + "\\" + below : prefix, {}};
    if (full.text.size() > longest_full_form)
        return std::nullopt;
    if (path.relative && parts.size() >= current.size() &&
        std::equal(current.begin(), current.end(), parts.begin()))
        full.below_current = std::vector<std::string>(parts.begin() + current.size(), parts.end());
    return full;
}

// Where a full form lies on the drives once join points are followed.
struct Location {
    int drive;
    std::string path; // "" for the root, else "DOS\SUB"
    bool through_join;
};

// FreeDOS's truename() follows join points only while the List of Lists
// counts a joined drive.
std::optional<Location> follow_joins(const DosMachine& machine, const std::string& full_form) {
    std::string physical = full_form;
    bool through_join = false;
    bool follows = machine.kernel != Kernel::freedos || machine.join_count() != 0;
    for (int depth = 0; follows; ++depth) {
        if (depth == join_depth_limit)
            return std::nullopt;
        bool moved = false;
        for (int joined = 0; joined < machine.last_drive() && !moved; ++joined) {
            CdsEntry candidate = *machine.entry(joined);
            if ((candidate.flags & CDS_JOIN) == 0)
                continue;
            std::string point = path_text(candidate);
            bool inside = physical.compare(0, point.size(), point) == 0 &&
                          (physical.size() == point.size() || physical[point.size()] == '\\');
            if (point.size() <= 3 || !inside)
                continue;
            std::string remainder = physical.substr(point.size());
            physical = std::string{static_cast<char>('A' + joined), ':'} +
                       (remainder.empty() ? "\\" : remainder);
            moved = through_join = true;
        }
        if (!moved)
            break;
    }
    int drive = ascii_upper(physical[0]) - 'A';
    if (drive < 0 || drive >= DosMachine::drive_letters)
        return std::nullopt;
    return Location{drive, join_components(split_components(physical.substr(2))), through_join};
}
} // namespace

std::optional<ResolvedPath> DosMachine::locate(const std::string& path) const {
    std::optional<DrivePath> named = split_drive(path, current_drive);
    if (!named || !drive_usable(named->drive))
        return std::nullopt;
    CdsEntry drive_entry = *entry(named->drive);
    std::optional<FullForm> full = full_form_of(drive_entry, *named);
    if (!full)
        return std::nullopt;
    std::optional<Location> where = follow_joins(*this, full->text);
    if (!where)
        return std::nullopt;
    // DOS takes a cached cluster on trust: the path is looked up from the
    // directory it names, whatever the stored path says. A path through a
    // join point, or on a network drive, is looked up by name.
    if (full->below_current && drive_entry.start_cluster != cds_entry::cluster_not_looked_up &&
        !where->through_join && (drive_entry.flags & CDS_NETWORK) == 0) {
        std::optional<std::string> cached =
            directories[where->drive].path_of(drive_entry.start_cluster);
        if (cached) {
            std::vector<std::string> parts = split_components(*cached);
            parts.insert(parts.end(), full->below_current->begin(), full->below_current->end());
            where->path = join_components(parts);
        }
    }
    return ResolvedPath{named->drive, full->text, where->drive, where->path, where->through_join};
}

// FreeDOS reaches no directory through a join point: its file system asks
// get_cds() for the joined drive's entry, which refuses any entry with the
// JOIN bit.
std::optional<ResolvedPath> DosMachine::resolve(const std::string& path) const {
    std::optional<ResolvedPath> found = locate(path);
    if (!found || !directories[found->physical_drive].contains(found->physical_path) ||
        (kernel == Kernel::freedos && found->through_join))
        return std::nullopt;
    return found;
}
