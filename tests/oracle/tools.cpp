#include "tools.h"

namespace oracle {
const char* tool_name(Tool tool) {
    return tool == Tool::Join ? "graftdrv" : "aliasdrv";
}

std::optional<Tool> tool_named(const std::string& name) {
    for (Tool tool : {Tool::Join, Tool::Subst})
        if (name == tool_name(tool))
            return tool;
    return std::nullopt;
}

std::string program_file(Tool tool) {
    return tool == Tool::Join ? "GRAFTDRV.COM" : "ALIASDRV.COM";
}
} // namespace oracle
