#include "tool_output.h"
#include "core/drive_tables.h"

#include <algorithm>

namespace oracle {
namespace {
std::string letter_of(const std::string& drive) {
    return std::string{drive.empty() ? '\0' : drive[0], ':'};
}
} // namespace

const char* usage_text(Tool tool) {
    return tool == Tool::Join ? join_usage : subst_usage;
}

const char version_message[] = "This program requires DOS-5.\n";

std::string same_drive() {
    return "can't join to same drive.\n";
}
std::string current_drive(const std::string& drive) {
    return "drive [" + letter_of(drive) + "] is current drive!\n";
}
std::string no_target_directory(const std::string& target) {
    return "can't get target directory [" + target + "].\n";
}
std::string root_directory() {
    return "can't join to root directry.\n";
}
std::string no_drive(const std::string& drive) {
    return "can't get drive [" + drive + "].\n";
}
std::string joined_target(const std::string& target) {
    return "can't join to joined drive [" + target + "].\n";
}
std::string current_directory(const std::string& target) {
    return "can't join to current directory [" + target + "].\n";
}
std::string already_joined(const std::string& drive) {
    return "drive [" + drive + "] is already joined.\n";
}
std::string join_from_substed(const std::string& drive) {
    return "can't join from substed drive [" + drive + "].\n";
}
std::string join_on_freedos() {
    return "can't join on FreeDOS.\n";
}

std::string no_drive_letter(const std::string& drive) {
    return no_drive(letter_of(drive));
}
std::string not_joined(const std::string& drive) {
    return "drive [" + letter_of(drive) + "] is not joined drive.\n";
}
std::string join_count_error(int count) {
    return "ERROR: number of joined drive is " + std::to_string(count) + "?";
}
std::string not_substed(const std::string& drive) {
    return "drive [" + letter_of(drive) + "] is not substed drive.\n";
}

std::string no_source_directory(const std::string& source) {
    return "can't get source directory [" + source + "].\n";
}
std::string no_destination_drive(const std::string& drive) {
    return "can't get destination drive [" + drive + "].\nmake sure lastdrive in config.sys.\n";
}
std::string subst_to_joined(const std::string& drive_or_source) {
    return "can't subst to joined drive [" + drive_or_source + "].\n";
}

std::string subst_to_network(const std::string& drive) {
    return "can't subst to network drive [" + drive + "].\n";
}

std::vector<std::string> refusals(Tool tool, const Command& command, int join_count) {
    const std::string& d = command.drive;
    const std::string& t = command.directory;
    if (command.kind == Command::Attach && tool == Tool::Join)
        return {same_drive(),      current_drive(d),     no_target_directory(t),
                root_directory(),  no_drive(d),          joined_target(t),
                already_joined(d), join_from_substed(d), current_directory(t),
                join_on_freedos()};
    if (command.kind == Command::Attach)
        return {no_source_directory(t), no_destination_drive(d), subst_to_joined(d),
                subst_to_network(d), subst_to_joined(t)};
    if (command.kind == Command::Detach && tool == Tool::Join)
        return {no_drive_letter(d), not_joined(d), join_count_error(join_count)};
    if (command.kind == Command::Detach)
        return {no_drive_letter(d), not_substed(d)};
    return {};
}

std::string listing(Tool tool, const DosMachine& machine) {
    std::string text;
    for (int drive = 0; machine.cds(drive); ++drive) {
        FarPtr entry = *machine.cds(drive);
        uint16_t flags = machine.read16(entry.plus(cds_entry::flags));
        if ((flags & (tool == Tool::Join ? CDS_JOIN : CDS_SUBST)) == 0)
            continue;
        std::string path = machine.cds_path(entry);
        if (tool == Tool::Subst) {
            uint16_t root_offset = machine.read16(entry.plus(cds_entry::root_offset));
            path = path.substr(0, std::min<size_t>(root_offset, path.size()));
            if (root_offset == 2)
                path += '\\';
        }
        text += std::string{static_cast<char>('A' + drive), ':', ' ', '=', '>', ' '} + path + "\n";
    }
    return text;
}
} // namespace oracle
