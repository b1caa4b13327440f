#include "soak_model.h"
#include "core/drive_tables.h"
#include "tests/oracle/tool_output.h"

#include <cstdio>

namespace {
using namespace oracle;

constexpr FarPtr join_count_address =
    DosMachine::list_of_lists_address.plus(list_of_lists::join_count);

uint16_t flags(const DosMachine& machine, FarPtr entry) {
    return machine.read16(entry.plus(cds_entry::flags));
}

void set_flags(DosMachine& machine, FarPtr entry, uint16_t value) {
    machine.write16(entry.plus(cds_entry::flags), value);
}

void write_bare_root(DosMachine& machine, FarPtr entry, int drive) {
    const char root[] = {static_cast<char>('A' + drive), ':', '\\', '\0'};
    for (uint16_t i = 0; i < sizeof root; ++i)
        machine.write8(entry.plus(i), static_cast<uint8_t>(root[i]));
}

// True when a path is directory or lies below it.
bool at_or_below(const std::string& path, const std::string& directory) {
    return path.compare(0, directory.size(), directory) == 0 &&
           (path.size() == directory.size() || path[directory.size()] == '\\');
}

// True when a directory argument lies at or below a join point by its text:
// letters of either case, and no ".." behind the point, which may climb out.
bool typed_in_join_point(const DosMachine& machine, const std::string& directory) {
    std::string text;
    for (char c : directory)
        text += upper(c);
    for (int drive = 0; machine.cds(drive); ++drive) {
        FarPtr entry = *machine.cds(drive);
        std::string point = machine.cds_path(entry);
        if ((flags(machine, entry) & CDS_JOIN) && at_or_below(text, point) &&
            text.find("..", point.size()) == std::string::npos)
            return true;
    }
    return false;
}

// True when a stored path lies at or below a join point.
bool stored_in_join_point(const DosMachine& machine, const std::string& path) {
    for (int drive = 0; machine.cds(drive); ++drive) {
        FarPtr entry = *machine.cds(drive);
        if ((flags(machine, entry) & CDS_JOIN) && at_or_below(path, machine.cds_path(entry)))
            return true;
    }
    return false;
}

// The refusal, if any, of a join onto a stored target by the entries as they
// were before the command: a join point at, above or below the target or on
// its stored drive, or else a current directory at or below it.
std::optional<std::string> join_point_refusal(const DosMachine& before, const std::string& stored,
                                              const std::string& target) {
    std::optional<std::string> refusal;
    for (int drive = 0; before.cds(drive); ++drive) {
        FarPtr entry = *before.cds(drive);
        std::string path = before.cds_path(entry);
        if (flags(before, entry) & CDS_JOIN) {
            if (drive == drive_index(stored) || at_or_below(stored, path) ||
                at_or_below(path, stored))
                return joined_target(target);
        } else if (!(flags(before, entry) & CDS_NETWORK) && at_or_below(path, stored)) {
            refusal = current_directory(target);
        }
    }
    return refusal;
}

ModelAnswer refused(const std::string& message) {
    return ModelAnswer{message, 1};
}

const ModelAnswer done{"", 0};
} // namespace

std::string TableModel::saved_directory() const {
    std::string directory;
    machine.current_directory(0, directory);
    return std::string{static_cast<char>('A' + machine.current_drive), ':', '\\'} + directory;
}

// The current directory of the drive a directory argument names, when that is
// not the current drive and DOS knows one, so that an attach can put it back.
std::optional<std::string> TableModel::other_directory(const std::string& directory) const {
    std::string below;
    if (!names_drive(directory) || drive_index(directory) == machine.current_drive ||
        !machine.current_directory(static_cast<uint8_t>(drive_index(directory) + 1), below))
        return std::nullopt;
    return std::string{upper(directory[0]), ':', '\\'} + below;
}

void TableModel::restore(const std::string& saved, const std::optional<std::string>& other) {
    for (const std::optional<std::string>& directory : {other, std::optional<std::string>(saved)})
        if (directory && !machine.change_directory(*directory))
            machine.change_directory(directory->substr(0, 3));
}

ModelAnswer TableModel::join(const std::string& drive, const std::string& directory) {
    std::string saved = saved_directory();
    std::string target = normalised(directory);
    std::optional<std::string> other = other_directory(target);
    DosMachine before = machine;
    auto answer = [&]() -> ModelAnswer {
        if (machine.oem_number == 0xFD)
            return refused(join_on_freedos());
        if (upper(drive[0]) == upper(target[0]))
            return refused(same_drive());
        if (upper(drive[0]) == saved[0])
            return refused(current_drive(drive));
        // A target within a join point by its text is judged with no change of directory.
        bool typed_in_join = typed_in_join_point(machine, target);
        if (!typed_in_join && (!names_drive(target) || !machine.change_directory(target))) {
            other.reset(); // nothing changed on the target's drive
            return refused(no_target_directory(target));
        }
        if (target.size() == 3 && target[2] == '\\')
            return refused(root_directory());
        FarPtr target_entry = *machine.cds(drive_index(target));
        std::optional<FarPtr> joined = machine.cds(drive_index(drive));
        if (!joined)
            return refused(no_drive(drive));
        if (flags(machine, target_entry) & CDS_JOIN)
            return refused(joined_target(target));
        if (flags(machine, *joined) & CDS_JOIN)
            return refused(already_joined(drive));
        if (flags(machine, *joined) & CDS_SUBST)
            return refused(join_from_substed(drive));
        // The checks of a join that DOS could not serve, after the ones above.
        if (flags(machine, target_entry) & CDS_NETWORK)
            return refused(no_target_directory(target));
        std::string stored = machine.cds_path(target_entry);
        if (typed_in_join) {
            stored.clear();
            for (char c : target)
                stored += upper(c);
        }
        if (stored[0] == upper(drive[0]))
            return refused(same_drive());
        if (stored.size() == 3)
            return refused(root_directory());
        if ((flags(machine, *joined) & (CDS_PHYSICAL | CDS_NETWORK)) != CDS_PHYSICAL ||
            machine.read_ptr(joined->plus(cds_entry::dpb)).is_null())
            return refused(no_drive(drive));
        if (std::optional<std::string> refusal = join_point_refusal(before, stored, target))
            return refused(*refusal);
        std::vector<uint8_t> path;
        for (uint16_t i = 0; i < cds_entry::path_size; ++i)
            path.push_back(machine.read8(target_entry.plus(i)));
        // The tools put the saved directories back before they write the tables.
        restore(saved, other);
        machine.write8(join_count_address, machine.read8(join_count_address) + 1);
        for (uint16_t i = 0; i < cds_entry::path_size; ++i)
            machine.write8(joined->plus(i), path[i]);
        set_flags(machine, *joined, flags(machine, *joined) | CDS_JOIN);
        machine.write16(joined->plus(cds_entry::root_offset), 2);
        machine.write16(joined->plus(cds_entry::start_cluster), 0xFFFF);
        return done;
    }();
    if (answer.status != 0)
        restore(saved, other);
    return answer;
}

ModelAnswer TableModel::unjoin(const std::string& drive) {
    std::optional<FarPtr> entry = machine.cds(drive_index(drive));
    if (!entry)
        return refused(no_drive_letter(drive));
    if (!(flags(machine, *entry) & CDS_JOIN))
        return refused(not_joined(drive));
    uint8_t count = machine.read8(join_count_address);
    if (count == 0)
        return refused(join_count_error(0));
    machine.write8(join_count_address, count - 1);
    std::string point = machine.cds_path(*entry);
    for (int other = 0; machine.cds(other); ++other) {
        FarPtr other_entry = *machine.cds(other);
        if (other != drive_index(drive) && !(flags(machine, other_entry) & CDS_NETWORK) &&
            at_or_below(machine.cds_path(other_entry), point))
            machine.write16(other_entry.plus(cds_entry::start_cluster), 0xFFFF);
    }
    machine.write16(entry->plus(cds_entry::root_offset), 2);
    write_bare_root(machine, *entry, drive_index(drive));
    set_flags(machine, *entry, flags(machine, *entry) & ~CDS_JOIN);
    machine.write16(entry->plus(cds_entry::start_cluster), 0xFFFF);
    return done;
}

ModelAnswer TableModel::subst(const std::string& drive, const std::string& directory) {
    std::string saved = saved_directory();
    std::string source = normalised(directory);
    std::optional<std::string> other = other_directory(source);
    auto answer = [&]() -> ModelAnswer {
        // A source within a join point by its text is judged with no change of directory.
        bool typed_in_join = typed_in_join_point(machine, source);
        if (!typed_in_join && (!names_drive(source) || !machine.change_directory(source))) {
            other.reset(); // nothing changed on the source's drive
            return refused(no_source_directory(source));
        }
        FarPtr source_entry = *machine.cds(drive_index(source));
        std::optional<FarPtr> virtual_entry = machine.cds(drive_index(drive));
        if (!virtual_entry)
            return refused(no_destination_drive(drive));
        if (flags(machine, *virtual_entry) & CDS_JOIN)
            return refused(subst_to_joined(drive));
        // The checks of a substitution that DOS could not serve, after the ones above.
        if (flags(machine, source_entry) & CDS_NETWORK)
            return refused(no_source_directory(source));
        if (flags(machine, *virtual_entry) & CDS_NETWORK)
            return refused(subst_to_network(drive));
        std::string stored = machine.cds_path(source_entry);
        if (typed_in_join || stored_in_join_point(machine, stored))
            return refused(subst_to_joined(source));
        uint16_t root_offset = stored.size() == 3 ? 2 : static_cast<uint16_t>(stored.size());
        std::vector<uint8_t> bytes;
        for (uint16_t i = 0; i < cds_entry::size; ++i)
            bytes.push_back(machine.read8(source_entry.plus(i)));
        restore(saved, other);
        // The copy names no cached drive, and an unsubst leaves it so.
        bytes[cds_entry::cached_drive] = 0xFF;
        for (uint16_t i = 0; i < cds_entry::size; ++i)
            machine.write8(virtual_entry->plus(i), bytes[i]);
        copied[drive_index(drive)] = bytes;
        set_flags(machine, *virtual_entry, flags(machine, *virtual_entry) | CDS_SUBST);
        machine.write16(virtual_entry->plus(cds_entry::root_offset), root_offset);
        return done;
    }();
    if (answer.status != 0)
        restore(saved, other);
    return answer;
}

ModelAnswer TableModel::unsubst(const std::string& drive) {
    std::optional<FarPtr> entry = machine.cds(drive_index(drive));
    if (!entry)
        return refused(no_drive_letter(drive));
    if (!(flags(machine, *entry) & CDS_SUBST))
        return refused(not_substed(drive));
    machine.write16(entry->plus(cds_entry::root_offset), 2);
    write_bare_root(machine, *entry, drive_index(drive));
    FarPtr block = machine.dpb_of(drive_index(drive));
    machine.write16(entry->plus(cds_entry::dpb), block.offset);
    machine.write16(entry->plus(cds_entry::dpb + 2), block.segment);
    uint16_t cleared = CDS_SUBST | (block.is_null() ? CDS_PHYSICAL : 0);
    set_flags(machine, *entry, flags(machine, *entry) & ~cleared);
    machine.write16(entry->plus(cds_entry::start_cluster), 0xFFFF);
    return done;
}

std::vector<std::string> differences_from_fresh(const DosMachine& machine, const DosMachine& fresh,
                                                const CopiedEntries& copied) {
    std::vector<std::string> differences;
    auto differ = [&](const std::string& where, unsigned expected, unsigned actual) {
        char text[160];
        std::snprintf(text, sizeof text, "%s: expected %Xh, got %Xh", where.c_str(), expected,
                      actual);
        differences.push_back(text);
    };
    if (machine.current_drive != fresh.current_drive)
        differ("current drive", fresh.current_drive, machine.current_drive);
    if (machine.directories != fresh.directories)
        differences.push_back("the directory trees differ");

    uint32_t cds_start = DosMachine::linear(DosMachine::cds_array_address);
    uint32_t cds_end = cds_start + uint32_t{cds_entry::size} * fresh.last_drive();
    for (uint32_t address = 0; address < DosMachine::memory_size; ++address)
        if ((address < cds_start || address >= cds_end) &&
            machine.memory[address] != fresh.memory[address])
            differ("byte " + std::to_string(address) + " outside the CDS array",
                   fresh.memory[address], machine.memory[address]);

    for (int drive = 0; drive < fresh.last_drive(); ++drive) {
        FarPtr entry = *fresh.cds(drive);
        std::string name = std::string{static_cast<char>('A' + drive), ':', ' '};
        if (machine.cds_path(entry) != fresh.cds_path(entry))
            differences.push_back(name + "path " + machine.cds_path(entry));
        // What the entry holds apart from the fields the tools set: the fresh
        // bytes, or those its last substitution copied in.
        std::vector<uint8_t> expected;
        for (uint16_t i = 0; i < cds_entry::size; ++i)
            expected.push_back(copied[drive] ? (*copied[drive])[i] : fresh.read8(entry.plus(i)));
        uint16_t expected_flags = static_cast<uint16_t>(expected[cds_entry::flags] |
                                                        expected[cds_entry::flags_high] << 8);
        if (copied[drive]) {
            FarPtr block = fresh.dpb_of(drive);
            expected_flags &= ~(CDS_SUBST | CDS_JOIN | (block.is_null() ? CDS_PHYSICAL : 0));
            expected[cds_entry::dpb] = static_cast<uint8_t>(block.offset);
            expected[cds_entry::dpb + 1] = static_cast<uint8_t>(block.offset >> 8);
            expected[cds_entry::dpb + 2] = static_cast<uint8_t>(block.segment);
            expected[cds_entry::dpb + 3] = static_cast<uint8_t>(block.segment >> 8);
        }
        expected[cds_entry::flags] = static_cast<uint8_t>(expected_flags);
        expected[cds_entry::flags_high] = static_cast<uint8_t>(expected_flags >> 8);
        // Every drive usable by its letter was taken back to its root, which
        // caches cluster 0; the others keep the FFFFh a detach writes.
        uint16_t cluster = machine.drive_usable(drive) ? 0 : 0xFFFF;
        expected[cds_entry::start_cluster] = static_cast<uint8_t>(cluster);
        expected[cds_entry::start_cluster + 1] = static_cast<uint8_t>(cluster >> 8);
        expected[cds_entry::root_offset] = 2;
        expected[cds_entry::root_offset + 1] = 0;
        for (uint16_t i = cds_entry::flags; i < cds_entry::size; ++i)
            if (machine.read8(entry.plus(i)) != expected[i])
                differ(name + "offset " + std::to_string(i), expected[i],
                       machine.read8(entry.plus(i)));
    }
    return differences;
}
