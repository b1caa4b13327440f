// Readable names for the cases of a parameterised test, as gtest and ctest
// show them: the case's index, then its description with every run of
// characters other than letters and digits as one '_', cut to a length that
// keeps the whole ctest name short.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

inline std::string indexed_case_name(size_t index, const std::string& description) {
    constexpr size_t longest_description = 48;
    std::string name = std::to_string(index) + "_";
    for (char c : description) {
        if (name.size() > longest_description)
            break;
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (name.back() != '_')
            name += '_';
    }
    while (name.back() == '_')
        name.pop_back();
    return name;
}
