#include "dos_machine.h"
#include "core/drive_tables.h"

#include <cstring>

namespace {
constexpr uint8_t reserved_fill = 0xA0; // marks the CDS bytes the tools never write alone
constexpr uint8_t dpb_fill = 0xCC;
constexpr int longest_full_form = cds_entry::path_size - 1;
constexpr int join_depth_limit = DosMachine::drive_letters;
constexpr uint16_t cluster_not_looked_up = 0xFFFF;

std::vector<std::string> split_components(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '\\' || c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += ascii_upper(c);
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// A DOS file name: 1 to 8 characters, then an optional dot and up to 3 more.
bool valid_name(const std::string& name) {
    static const char forbidden[] = "\"*+,/:;<=>?[\\]| .";
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3)
        return false;
    for (const std::string& piece : {base, extension})
        for (char c : piece)
            if (static_cast<unsigned char>(c) < 0x20 || std::strchr(forbidden, c) != nullptr)
                return false;
    return true;
}

std::string join_components(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : "\\") + part;
    return joined;
}
} // namespace

DosMachine::DosMachine(const MachineOptions& options)
    : memory(memory_size), dos_version(static_cast<uint8_t>(options.dos_version)),
      current_drive(2) {
    FarPtr lol = list_of_lists_address;
    for (uint16_t dpb = 0; dpb < options.dpb_count; ++dpb) {
        FarPtr block = dpb_chain_address.plus(static_cast<uint16_t>(dpb * dpb_size));
        for (uint16_t i = 0; i < dpb_size; ++i)
            write8(block.plus(i), dpb_fill);
        write8(block, static_cast<uint8_t>(dpb));
        write8(block.plus(1), static_cast<uint8_t>(dpb));
        bool last = dpb + 1 == options.dpb_count;
        FarPtr next = last ? FarPtr{0xFFFF, 0xFFFF} : block.plus(dpb_size);
        write16(block.plus(dpb_block::next_dpb), next.offset);
        write16(block.plus(dpb_block::next_dpb + 2), next.segment);
    }
    FarPtr first_dpb = options.dpb_count > 0 ? dpb_chain_address : FarPtr{0xFFFF, 0xFFFF};
    write16(lol.plus(list_of_lists::first_dpb), first_dpb.offset);
    write16(lol.plus(list_of_lists::first_dpb + 2), first_dpb.segment);
    write16(lol.plus(list_of_lists::cds_array), cds_array_address.offset);
    write16(lol.plus(list_of_lists::cds_array + 2), cds_array_address.segment);
    write8(lol.plus(list_of_lists::last_drive), static_cast<uint8_t>(options.last_drive));
    write8(lol.plus(list_of_lists::join_count), 0);

    for (int drive = 0; drive < options.last_drive; ++drive) {
        FarPtr entry = cds_array_address.plus(static_cast<uint16_t>(drive * cds_entry::size));
        for (uint16_t i = cds_entry::flags; i < cds_entry::size; ++i)
            write8(entry.plus(i), static_cast<uint8_t>(reserved_fill + drive));
        const char root[] = {static_cast<char>('A' + drive), ':', '\\', '\0'};
        for (uint16_t i = 0; i < cds_entry::path_size; ++i)
            write8(entry.plus(i), i < sizeof root ? static_cast<uint8_t>(root[i]) : 0);
        bool physical = drive < physical_drives;
        bool has_dpb = physical && drive < options.dpb_count;
        FarPtr dpb = has_dpb ? dpb_chain_address.plus(static_cast<uint16_t>(drive * dpb_size))
                             : null_far_ptr;
        write16(entry.plus(cds_entry::flags), physical ? CDS_PHYSICAL : 0);
        write16(entry.plus(cds_entry::dpb), dpb.offset);
        write16(entry.plus(cds_entry::dpb + 2), dpb.segment);
        write16(entry.plus(cds_entry::start_cluster), 0xFFFF);
        write16(entry.plus(cds_entry::root_offset), 2);
    }

    // Numbered as made: A:\DOCS 2; C:\DOS 2, C:\DOS\SUB 3, C:\FLOPPY 4, C:\DATA 5; D:\BIN 2.
    for (const char* path : {"DOCS"})
        directories[0].add(path);
    for (const char* path : {"DOS", "DOS\\SUB", "FLOPPY", "DATA"})
        directories[2].add(path);
    for (const char* path : {"BIN"})
        directories[3].add(path);
}

uint16_t DosMachine::read16(FarPtr address) const {
    return static_cast<uint16_t>(read8(address) | read8(address.plus(1)) << 8);
}

void DosMachine::write16(FarPtr address, uint16_t value) {
    write8(address, static_cast<uint8_t>(value));
    write8(address.plus(1), static_cast<uint8_t>(value >> 8));
}

FarPtr DosMachine::read_ptr(FarPtr address) const {
    return FarPtr{read16(address), read16(address.plus(2))};
}

int DosMachine::last_drive() const {
    return read8(list_of_lists_address.plus(list_of_lists::last_drive));
}

std::optional<FarPtr> DosMachine::cds(int drive) const {
    if (drive < 0 || drive >= last_drive())
        return std::nullopt;
    FarPtr array = read_ptr(list_of_lists_address.plus(list_of_lists::cds_array));
    return array.plus(static_cast<uint16_t>(drive * cds_entry::size));
}

std::string DosMachine::cds_path(FarPtr entry) const {
    std::string path;
    for (uint16_t i = 0; i < cds_entry::path_size; ++i) {
        char c = static_cast<char>(read8(entry.plus(i)));
        if (c == '\0')
            break;
        path += c;
    }
    return path;
}

std::optional<CdsEntry> DosMachine::entry(int drive) const {
    std::optional<FarPtr> address = cds(drive);
    if (!address)
        return std::nullopt;
    CdsEntry entry;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&entry);
    for (uint16_t i = 0; i < cds_entry::size; ++i)
        bytes[i] = read8(address->plus(i));
    return entry;
}

void DosMachine::put_entry(int drive, const CdsEntry& entry) {
    FarPtr address = *cds(drive);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&entry);
    for (uint16_t i = 0; i < cds_entry::size; ++i)
        write8(address.plus(i), bytes[i]);
}

FarPtr DosMachine::chain_block(int position) const {
    FarPtr block = read_ptr(list_of_lists_address.plus(list_of_lists::first_dpb));
    for (int step = 0; block.offset != dpb_block::chain_end_offset; ++step) {
        if (step == position)
            return block;
        block = read_ptr(block.plus(dpb_block::next_dpb));
    }
    return null_far_ptr;
}

bool DosMachine::drive_usable(int drive) const {
    std::optional<FarPtr> entry = cds(drive);
    if (!entry)
        return false;
    uint16_t flags = read16(entry->plus(cds_entry::flags));
    return (flags & CDS_JOIN) == 0 && (flags & (CDS_PHYSICAL | CDS_SUBST)) != 0;
}

namespace {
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
    std::string stored(entry.path, text_length_within(entry.path, cds_entry::path_size));
    size_t root_offset = entry.root_offset;
    if (root_offset < 2 || root_offset > stored.size())
        return std::nullopt;
    std::string prefix = stored.substr(0, root_offset);
    if (prefix.back() == '\\')
        prefix.pop_back();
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

std::optional<Location> follow_joins(const DosMachine& machine, const std::string& full_form) {
    std::string physical = full_form;
    bool through_join = false;
    for (int depth = 0;; ++depth) {
        if (depth == join_depth_limit)
            return std::nullopt;
        bool moved = false;
        for (int joined = 0; joined < machine.last_drive() && !moved; ++joined) {
            CdsEntry candidate = *machine.entry(joined);
            if ((candidate.flags & CDS_JOIN) == 0)
                continue;
            std::string point(candidate.path,
                              text_length_within(candidate.path, cds_entry::path_size));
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

std::optional<ResolvedPath> DosMachine::resolve(const std::string& path) const {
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
    // join point is looked up by name.
    if (full->below_current && drive_entry.start_cluster != cluster_not_looked_up &&
        !where->through_join) {
        std::optional<std::string> cached =
            directories[where->drive].path_of(drive_entry.start_cluster);
        if (cached) {
            std::vector<std::string> parts = split_components(*cached);
            parts.insert(parts.end(), full->below_current->begin(), full->below_current->end());
            where->path = join_components(parts);
        }
    }
    if (!directory_exists(where->drive, where->path))
        return std::nullopt;
    return ResolvedPath{named->drive, full->text, where->drive, where->path};
}

bool DosMachine::directory_exists(int drive, const std::string& path) const {
    return directories[drive].contains(path);
}

bool DosMachine::change_directory(const std::string& path) {
    std::optional<ResolvedPath> resolved = resolve(path);
    if (!resolved)
        return false;
    CdsEntry changed = *entry(resolved->drive);
    const std::string& text = resolved->full_form;
    std::copy(text.begin(), text.end(), changed.path);
    changed.path[text.size()] = '\0';
    changed.start_cluster =
        *directories[resolved->physical_drive].cluster_of(resolved->physical_path);
    put_entry(resolved->drive, changed);
    return true;
}

bool DosMachine::current_directory(uint8_t drive, std::string& directory) const {
    int index = drive == 0 ? current_drive : drive - 1;
    if (!drive_usable(index))
        return false;
    FarPtr entry = *cds(index);
    std::string stored = cds_path(entry);
    size_t root_offset = read16(entry.plus(cds_entry::root_offset));
    directory = root_offset < stored.size() ? stored.substr(root_offset) : "";
    if (!directory.empty() && directory[0] == '\\')
        directory.erase(0, 1);
    if (directory.size() > 63)
        directory.resize(63);
    return true;
}

bool DosMachine::make_directory(const std::string& path) {
    size_t cut = path.find_last_of("\\/");
    size_t name_start =
        cut == std::string::npos ? (path.size() >= 2 && path[1] == ':' ? 2 : 0) : cut + 1;
    std::string parent = path.substr(0, name_start);
    std::string name;
    for (char c : path.substr(name_start))
        name += ascii_upper(c);
    if (!valid_name(name))
        return false;
    std::optional<ResolvedPath> where = resolve(parent.empty() ? "." : parent);
    if (!where)
        return false;
    std::string created = where->physical_path.empty() ? name : where->physical_path + "\\" + name;
    if (where->full_form.size() + 1 + name.size() > longest_full_form)
        return false;
    return directories[where->physical_drive].add(created);
}

std::optional<std::vector<std::string>> DosMachine::list_directory(const std::string& path) const {
    std::optional<ResolvedPath> where = resolve(path);
    if (!where)
        return std::nullopt;
    return directories[where->physical_drive].children(where->physical_path);
}

bool DosMachine::change_drive_and_directory(const std::string& path) {
    bool names_drive = path.size() >= 2 && path[1] == ':';
    int drive = names_drive ? ascii_upper(path[0]) - 'A' : current_drive;
    if (path.size() == 2 && names_drive ? !drive_usable(drive) : !change_directory(path))
        return false;
    return select_drive(drive);
}

bool DosMachine::select_drive(int drive) {
    if (!drive_usable(drive))
        return false;
    current_drive = static_cast<uint8_t>(drive);
    return true;
}
