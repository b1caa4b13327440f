// Shrinks a program to a small one that keeps a property (for the
// differential test, the same finding), by deleting blocks and lines.
#pragma once

#include <functional>
#include <string>

// Lines ending in this marker stay, and so does any block holding one.
inline constexpr const char* kept_line_marker = "// kept";

// Deletes whole blocks (from a line ending in "{" to its closing brace, or an
// else branch), then runs of lines, then single lines, for as long as any
// deletion leaves keep true. keep(source) must hold.
std::string reduce(const std::string& source, const std::function<bool(const std::string&)>& keep);
