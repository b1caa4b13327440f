// The directories of the simulated DOS: INT 21h functions 3Bh and 47h, and
// what dosmachine does with directories besides.
#include "dos_machine.h"
#include "dos_names.h"

#include <algorithm>

// Works on a copy of the drive's entry and writes it back whole, so a path that does not resolve
// leaves the table untouched and the path and cluster change together.
bool DosMachine::change_directory(const std::string& path) {
    std::optional<ResolvedPath> resolved = resolve(path);
    if (!resolved)
        return false;
    CdsEntry changed = *entry(resolved->drive);
    const std::string& text = resolved->full_form;
    std::copy(text.begin(), text.end(), changed.path);
    // std::copy brings no terminator. The full form may have at most longest_full_form characters,
    // which leaves this byte free.
    changed.path[text.size()] = '\0';
    // A network drive's redirector keeps its own data where a local drive's
    // entry caches the cluster.
    if ((changed.flags & CDS_NETWORK) == 0)
        changed.start_cluster =
            *directories[resolved->physical_drive].cluster_of(resolved->physical_path);
    put_entry(resolved->drive, changed);
    return true;
}

bool DosMachine::current_directory(uint8_t drive, std::string& directory) const {
    // DL counts from 1 for A:, the table from 0: 3 becomes index 2, C:.
    int index = drive == 0 ? current_drive : drive - 1;
    if (!drive_usable(index))
        return false;
    CdsEntry stored_entry = *entry(index);
    std::string stored = path_text(stored_entry);
    size_t root_offset = stored_entry.root_offset;
    // Cuts off what belongs to the drive's root: "C:\DOS\SUB" gives "\DOS\SUB" at offset 2 and
    // "\SUB" at offset 6. An offset at or past the end means the root itself, "".
    directory = root_offset < stored.size() ? stored.substr(root_offset) : "";
    if (!directory.empty() && directory[0] == '\\')
        directory.erase(0, 1);
    // The caller's area is 64 bytes, 63 characters and the terminator.
    if (directory.size() > 63)
        directory.resize(63);
    return true;
}

bool DosMachine::make_directory(const std::string& path) {
    size_t cut = path.find_last_of("\\/");
    // "C:\DOS\NEW" splits into "C:\DOS\" and NEW, "C:NEW" into "C:" and NEW, and a plain "NEW" has
    // an empty parent, which is resolved as "." below.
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
    // The new directory's full form, with its backslash, must fit a CDS path, or no drive could
    // make it current.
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
    // "X:" alone needs only a usable drive; any other path must change directory first. The
    // current drive is switched last, so a failure leaves it as it was.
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
