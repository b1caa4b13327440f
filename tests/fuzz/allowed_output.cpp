#include "allowed_output.h"
#include "core/drive_tables.h"
#include "tests/tool_cases.h"

#include <algorithm>

namespace {
const char version_message[] = "This program requires DOS-5.\n";

// The listing the tool must print: one line per drive with its flag bit.
std::string expected_listing(Tool tool, const DosMachine& machine) {
    std::string listing;
    for (int drive = 0; machine.cds(drive); ++drive) {
        FarPtr entry = *machine.cds(drive);
        uint16_t flags = machine.read16(entry.plus(cds_entry::flags));
        if ((flags & (tool == Tool::Join ? CDS_JOIN : CDS_SUBST)) == 0)
            continue;
        listing += std::string{static_cast<char>('A' + drive), ':', ' ', '=', '>', ' '};
        std::string path = machine.cds_path(entry);
        if (tool == Tool::Subst) {
            uint16_t root_offset = machine.read16(entry.plus(cds_entry::root_offset));
            path = path.substr(0, std::min<size_t>(root_offset, path.size()));
            if (root_offset == 2)
                path += '\\';
        }
        listing += path + "\n";
    }
    return listing;
}

std::vector<std::string> refusals(Tool tool, const Command& command, const DosMachine& before) {
    const std::string& d = command.drive;
    const std::string& t = command.directory;
    std::string letter = std::string{d[0], ':'};
    if (tool == Tool::Join && command.kind == Command::Attach)
        return {"can't join to same drive.\n",
                "drive [" + letter + "] is current drive!\n",
                "can't get target directory [" + t + "].\n",
                "can't join to root directry.\n",
                "can't get drive [" + d + "].\n",
                "can't join to joined drive [" + t + "].\n",
                "drive [" + d + "] is already joined.\n",
                "can't join from substed drive [" + d + "].\n"};
    if (tool == Tool::Join) {
        int count = before.read8(DosMachine::list_of_lists_address.plus(list_of_lists::join_count));
        return {"can't get drive [" + letter + "].\n",
                "drive [" + letter + "] is not joined drive.\n",
                "ERROR: number of joined drive is " + std::to_string(count) + "?"};
    }
    if (command.kind == Command::Attach)
        return {"can't get source directory [" + t + "].\n",
                "can't get destination drive [" + d + "].\nmake sure lastdrive in config.sys.\n",
                "can't subst to joined drive [" + d + "].\n"};
    return {"can't get drive [" + letter + "].\n",
            "drive [" + letter + "] is not substed drive.\n"};
}

std::string expect(const std::string& what, const std::string& output, int status,
                   const std::string& text, int wanted_status) {
    if (output != text)
        return what + " expected, output differs";
    if (status != wanted_status)
        return what + " with status " + std::to_string(status);
    return "";
}
} // namespace

std::string output_fault(Tool tool, const Command& command, const DosMachine& before,
                         const std::string& output, int status) {
    if (status != 0 && status != 1)
        return "exit status " + std::to_string(status);
    switch (command.kind) {
    case Command::List:
        return expect("listing", output, status, expected_listing(tool, before), 0);
    case Command::Usage:
        return expect("usage text", output, status, tool == Tool::Join ? join_usage : subst_usage,
                      1);
    case Command::Version:
        return expect("version message", output, status, version_message, 1);
    case Command::Attach:
    case Command::Detach:
        break;
    }
    if (output.empty())
        return status == 0 ? "" : "status 1 without a message";
    std::vector<std::string> allowed = refusals(tool, command, before);
    if (std::find(allowed.begin(), allowed.end(), output) == allowed.end())
        return "output is none of the tool's messages";
    return status == 1 ? "" : "a message with status 0";
}
