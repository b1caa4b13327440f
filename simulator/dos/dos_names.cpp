/*
 * Splits paths into upper-cased names, joins names back into a path and checks a single name
 * against DOS's 8.3 form. Empty parts vanish on splitting, so leading, doubled and trailing
 * separators make no difference. A colon is no separator: "c:\dos" gives C: and DOS.
 */
#include "dos_names.h"

#include <cstring>

std::vector<std::string> split_components(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '\\' || c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += ascii_upper(c);
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

bool valid_name(const std::string& name) {
    static const char forbidden[] = "\"*+,/:;<=>?[\\]| .";
    // Split at the first dot: "A.B.C" leaves the extension "B.C", whose dot is forbidden below.
    // "." and ".." fail on an empty base.
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3)
        return false;
    for (const std::string& piece : {base, extension})
        for (char c : piece)
            if (static_cast<unsigned char>(c) < 0x20 || std::strchr(forbidden, c) != nullptr)
                return false;
    return true;
}

std::string join_components(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : "\\") + part;
    return joined;
}

std::string path_text(const CdsEntry& entry) {
    // Bounded by the field, because a path may fill it without a terminator.
    return std::string(entry.path, text_length_within(entry.path, cds_entry::path_size));
}
