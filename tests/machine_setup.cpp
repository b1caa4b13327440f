#include "machine_setup.h"
#include "core/drive_tables.h"
#include "join/join_tool.h"
#include "simulator/dos/command_line.h"
#include "simulator/dos/reset_options.h"
#include "subst/subst_tool.h"

#include <sstream>
#include <stdexcept>

namespace {
std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

FarPtr entry_of(const DosMachine& machine, char drive) {
    std::optional<FarPtr> entry = machine.cds(ascii_upper(drive) - 'A');
    if (!entry)
        throw std::invalid_argument(std::string("no CDS entry for ") + drive);
    return *entry;
}

// "SSSS:OOOO" in hex.
FarPtr far_address(const std::string& text) {
    return FarPtr{static_cast<uint16_t>(std::stoul(text.substr(5), nullptr, 16)),
                  static_cast<uint16_t>(std::stoul(text.substr(0, 4), nullptr, 16))};
}

// The 16-bit CDS fields a set-up step may poke.
uint16_t entry_field(const std::string& name) {
    if (name == "flags")
        return cds_entry::flags;
    if (name == "start_cluster")
        return cds_entry::start_cluster;
    if (name == "root_offset")
        return cds_entry::root_offset;
    throw std::invalid_argument("no field " + name + " to poke");
}

// "dos N[.MM]": the version function 30h reports, within the tables' layout;
// a version of another layout takes a reset, which lays its tables out.
void set_version(DosMachine& machine, const std::string& version) {
    MachineOptions options;
    std::string refusal = parse_reset_options({"--dos", version}, options);
    if (!refusal.empty())
        throw std::invalid_argument(refusal);
    DosMachine fresh{options};
    if (fresh.layout() != machine.layout())
        throw std::invalid_argument("dos " + version +
                                    " lays its tables out otherwise; use reset --dos " + version);
    machine.dos_version = fresh.dos_version;
    machine.dos_minor_version = fresh.dos_minor_version;
}

const char* field_name(uint16_t offset) {
    if (offset < cds_entry::flags)
        return "path";
    if (offset < cds_entry::dpb)
        return "flags";
    if (offset < cds_entry::start_cluster)
        return "dpb";
    if (offset < cds_entry::start_cluster + 2)
        return "start_cluster";
    if (offset == cds_entry::cached_drive)
        return "cached_drive";
    if (offset >= cds_entry::root_offset && offset < cds_entry::root_offset + 2)
        return "root_offset";
    return "reserved";
}
} // namespace

ToolEntry native_entry(oracle::Tool tool) {
    return tool == oracle::Tool::Join ? graftdrv_main : aliasdrv_main;
}

ToolEntry native_entry(const std::string& tool) {
    std::optional<oracle::Tool> named = oracle::tool_named(tool);
    if (!named)
        throw std::invalid_argument("unknown tool " + tool);
    return native_entry(*named);
}

void apply_setup(DosMachine& machine, const std::string& step) {
    std::vector<std::string> words = words_of(step);
    const std::string& verb = words.at(0);
    bool done = true;
    if (verb == "reset") {
        MachineOptions options;
        std::string refusal =
            parse_reset_options(std::vector<std::string>(words.begin() + 1, words.end()), options);
        if (!refusal.empty())
            throw std::invalid_argument(refusal);
        machine = DosMachine{options};
    } else if (verb == "run") {
        std::vector<std::string> arguments(words.begin() + 2, words.end());
        done =
            run_native_tool(machine, native_entry(words.at(1)), words[1], command_tail(arguments))
                .status == 0;
    } else if (verb == "cd") {
        done = machine.change_drive_and_directory(words.at(1));
    } else if (verb == "mkdir") {
        done = machine.make_directory(words.at(1));
    } else if (verb == "dos") {
        set_version(machine, words.at(1));
    } else if (verb == "notready") {
        std::optional<CriticalAnswer> answer = critical_answer_named(words.at(2));
        if (!answer)
            throw std::invalid_argument("notready takes fail, retry or abort: " + step);
        machine.not_ready[ascii_upper(words.at(1)[0]) - 'A'] = *answer;
    } else if (verb == "poke" && words.at(1) == "first_dpb") {
        FarPtr block = far_address(words.at(2));
        FarPtr first_dpb = DosMachine::list_of_lists_address.plus(list_of_lists::first_dpb);
        machine.write16(first_dpb, block.offset);
        machine.write16(first_dpb.plus(2), block.segment);
    } else if (verb == "poke" && words.at(1).find(':') == 4) {
        machine.write8(far_address(words[1]),
                       static_cast<uint8_t>(std::stoul(words.at(2), nullptr, 16)));
    } else if (verb == "poke" && words.size() == 4 && words[2] == "dpb") {
        FarPtr dpb = entry_of(machine, words[1][0]).plus(cds_entry::dpb);
        FarPtr block = far_address(words[3]);
        machine.write16(dpb, block.offset);
        machine.write16(dpb.plus(2), block.segment);
    } else if (verb == "poke" && words.size() == 4 && words[2] == "path") {
        apply_change(machine, path(words[1][0], words[3]));
    } else if (verb == "poke" && words.at(1) == "join_count") {
        machine.write8(DosMachine::list_of_lists_address.plus(list_of_lists::join_count),
                       static_cast<uint8_t>(std::stoi(words.at(2))));
    } else if (verb == "poke") {
        machine.write16(entry_of(machine, words.at(1)[0]).plus(entry_field(words.at(2))),
                        static_cast<uint16_t>(std::stoi(words.at(3), nullptr, 0)));
    } else {
        throw std::invalid_argument("unknown set-up step " + step);
    }
    if (!done)
        throw std::runtime_error("set-up step failed: " + step);
}

TableChange path(char drive, const std::string& text) {
    return {TableChange::Path, drive, 0, text};
}
TableChange directory(char drive, const std::string& text, unsigned cluster) {
    return {TableChange::Directory, drive, cluster, text};
}
TableChange flags(char drive, unsigned value) {
    return {TableChange::Flags, drive, value, {}};
}
TableChange root_offset(char drive, unsigned value) {
    return {TableChange::RootOffset, drive, value, {}};
}
TableChange dpb_at(char drive, int position) {
    return {TableChange::Dpb, drive, static_cast<unsigned>(position), {}};
}
TableChange start_cluster(char drive, unsigned value) {
    return {TableChange::StartCluster, drive, value, {}};
}
TableChange cached_drive(char drive, unsigned value) {
    return {TableChange::CachedDrive, drive, value, {}};
}
TableChange join_count(unsigned value) {
    return {TableChange::JoinCount, 0, value, {}};
}
TableChange copy_entry(char from, char to) {
    return {TableChange::CopyEntry, to, 0, std::string(1, from)};
}
TableChange medium_inserted(char drive) {
    return {TableChange::MediumInserted, drive, 0, {}};
}

void apply_change(DosMachine& machine, const TableChange& change) {
    if (change.kind == TableChange::MediumInserted) {
        machine.not_ready[ascii_upper(change.drive) - 'A'] = CriticalAnswer::none;
        return;
    }
    if (change.kind == TableChange::JoinCount) {
        machine.write8(DosMachine::list_of_lists_address.plus(list_of_lists::join_count),
                       static_cast<uint8_t>(change.value));
        return;
    }
    FarPtr entry = entry_of(machine, change.drive);
    switch (change.kind) {
    case TableChange::Path:
    case TableChange::Directory:
        for (uint16_t i = 0; i <= change.text.size(); ++i)
            machine.write8(entry.plus(i), i < change.text.size() ? change.text[i] : 0);
        if (change.kind == TableChange::Directory)
            machine.write16(entry.plus(cds_entry::start_cluster),
                            static_cast<uint16_t>(change.value));
        break;
    case TableChange::Flags:
        machine.write16(entry.plus(cds_entry::flags), static_cast<uint16_t>(change.value));
        break;
    case TableChange::RootOffset:
        machine.write16(entry.plus(cds_entry::root_offset), static_cast<uint16_t>(change.value));
        break;
    case TableChange::Dpb: {
        int position = static_cast<int>(change.value);
        FarPtr block = position < 0 ? null_far_ptr
                                    : DosMachine::dpb_chain_address.plus(
                                          static_cast<uint16_t>(position * DosMachine::dpb_size));
        machine.write16(entry.plus(cds_entry::dpb), block.offset);
        machine.write16(entry.plus(cds_entry::dpb + 2), block.segment);
        break;
    }
    case TableChange::StartCluster:
        machine.write16(entry.plus(cds_entry::start_cluster), static_cast<uint16_t>(change.value));
        break;
    case TableChange::CachedDrive:
        machine.write8(entry.plus(cds_entry::cached_drive), static_cast<uint8_t>(change.value));
        break;
    case TableChange::CopyEntry: {
        FarPtr source = entry_of(machine, change.text[0]);
        for (uint16_t i = 0; i < machine.cds_stride(); ++i)
            machine.write8(entry.plus(i), machine.read8(source.plus(i)));
        break;
    }
    case TableChange::JoinCount:
    case TableChange::MediumInserted:
        break;
    }
}

std::string describe_differences(const DosMachine& expected, const DosMachine& actual) {
    std::ostringstream out;
    uint32_t cds_start = DosMachine::linear(DosMachine::cds_array_address);
    uint32_t stride = expected.cds_stride();
    int shown = 0;
    for (uint32_t i = 0; i < DosMachine::memory_size && shown < 16; ++i) {
        if (expected.memory[i] == actual.memory[i])
            continue;
        ++shown;
        out << "byte " << std::hex << i;
        if (i >= cds_start && i < cds_start + stride * DosMachine::drive_letters) {
            uint32_t offset = (i - cds_start) % stride;
            out << " (" << static_cast<char>('A' + (i - cds_start) / stride) << ": "
                << field_name(static_cast<uint16_t>(offset)) << " +" << offset << ")";
        }
        out << ": expected " << int{expected.memory[i]} << ", got " << int{actual.memory[i]}
            << "\n";
    }
    for (int drive = 0; drive < DosMachine::drive_letters; ++drive)
        if (expected.not_ready[drive] != actual.not_ready[drive])
            out << static_cast<char>('A' + drive) << ": medium: expected "
                << critical_answer_name(expected.not_ready[drive]) << ", got "
                << critical_answer_name(actual.not_ready[drive]) << "\n";
    if (expected.current_drive != actual.current_drive)
        out << "current drive: expected " << int{expected.current_drive} << ", got "
            << int{actual.current_drive} << "\n";
    return out.str();
}
