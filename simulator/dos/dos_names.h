// DOS file names and paths as text, for the simulated DOS.
#pragma once

#include "core/drive_tables.h"

#include <string>
#include <vector>

// The longest full form DOS keeps in a CDS entry's path.
constexpr size_t longest_full_form = cds_entry::path_size - 1;

// The names of a path between its separators, backslashes or slashes,
// upper-cased: "\\dos/sub\\" gives DOS and SUB.
std::vector<std::string> split_components(const std::string& text);
// Names joined by backslashes: "DOS\\SUB"; "" for none.
std::string join_components(const std::vector<std::string>& parts);
// A DOS file name: 1 to 8 characters, then an optional dot and up to 3 more.
bool valid_name(const std::string& name);
// The text of a CDS entry's path, up to its terminator or the field's end.
std::string path_text(const CdsEntry& entry);
