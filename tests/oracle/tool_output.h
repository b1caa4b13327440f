// Every text the tools print, as the tests expect it byte for byte: the usage
// texts (kept as plain files in usage/, which the DOSBox test reads too), the
// DOS-version message, each refusal, and the listings.
#pragma once

#include "command_line.h"
#include "simulator/dos/dos_machine.h"
#include "tools.h"

#include <string>
#include <vector>

namespace oracle {
extern const char join_usage[];
extern const char subst_usage[];
const char* usage_text(Tool tool);

extern const char version_message[];

// The join tool's refusals, in the order of its checks.
std::string same_drive();
std::string current_drive(const std::string& drive);
std::string no_target_directory(const std::string& target);
std::string root_directory();
std::string no_drive(const std::string& drive); // the whole argument as typed
std::string joined_target(const std::string& target);
std::string current_directory(const std::string& target);
std::string already_joined(const std::string& drive);
std::string join_from_substed(const std::string& drive);
std::string join_on_freedos();

// The refusals of either detach name the drive by its first character.
std::string no_drive_letter(const std::string& drive);
std::string not_joined(const std::string& drive);
std::string join_count_error(int count); // printed without a newline
std::string not_substed(const std::string& drive);

// The subst tool's refusals, in the order of its checks.
std::string no_source_directory(const std::string& source);
std::string no_destination_drive(const std::string& drive); // two lines
// Of a joined drive, or of a source directory at or below a join point.
std::string subst_to_joined(const std::string& drive_or_source);
std::string subst_to_network(const std::string& drive);

// Every refusal the tool may print for an attach or detach, given the
// join_count before the run.
std::vector<std::string> refusals(Tool tool, const Command& command, int join_count);

// The listing the tool prints on a machine: one line per drive with its flag bit.
std::string listing(Tool tool, const DosMachine& machine);
} // namespace oracle
