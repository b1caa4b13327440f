// The two tools by kind and by the names a user types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace oracle {
enum class Tool : uint8_t { Join, Subst };

// "graftdrv" or "aliasdrv".
const char* tool_name(Tool tool);
std::optional<Tool> tool_named(const std::string& name);
// The DOS program's file name, "GRAFTDRV.COM" or "ALIASDRV.COM".
std::string program_file(Tool tool);
} // namespace oracle
