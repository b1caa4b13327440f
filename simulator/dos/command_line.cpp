/*
 * Joins typed words into a DOS command tail, tells whether a tail fits the PSP, and splits a tail
 * back into arguments. A word that itself holds a blank comes back as two arguments.
 */
#include "command_line.h"

std::string command_tail(const std::vector<std::string>& words) {
    std::string tail;
    for (const std::string& word : words)
        tail += " " + word;
    return tail;
}

std::string command_tail_fault(const std::string& tail) {
    if (tail.size() <= longest_command_tail)
        return "";
    return "command tail of " + std::to_string(tail.size()) + " characters; at most " +
           std::to_string(longest_command_tail) + " fit";
}

std::vector<std::string> split_command_tail(const std::string& tail) {
    std::string text = tail.substr(0, longest_command_tail);
    // Without a NUL, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> arguments;
    size_t start = 0;
    while ((start = text.find_first_not_of(" \t", start)) != std::string::npos) {
        size_t end = text.find_first_of(" \t", start);
        arguments.push_back(text.substr(start, end - start));
        // After the last argument `end` is npos; the substr above then took the rest, and the next
        // search from npos ends the loop.
        start = end;
    }
    return arguments;
}
