/*
 * Shrinks a text greedily: each candidate is the current lines less one range, and the caller's
 * predicate decides whether it replaces them. A round tries blocks first, then ever shorter runs
 * of lines, and rounds repeat until one deletes nothing. Each accepted deletion takes at least one
 * line, so this ends.
 */
#include "reducer.h"

#include <sstream>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines split(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every line gets a newline, so a text without a final one gains it even if nothing is deleted.
std::string join(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int brace_balance(const std::string& line) {
    int balance = 0;
    for (char c : line)
        balance += c == '{' ? 1 : c == '}' ? -1 : 0;
    return balance;
}

// The lines [first, last) of the block that opens at first, or first == last
// when the line opens none. A block opened by "} else {" ends before the
// brace that closes it, which closes the if too.
std::pair<size_t, size_t> block_at(const Lines& lines, size_t first) {
    // A line with the kept marker after its brace opens no block here.
    if (!ends_with(lines[first], "{"))
        return {first, first};
    bool branch = lines[first].find('}') == lines[first].find_first_not_of(' ');
    // Starts at 1, not at the line's own balance, because "} else {" balances to 0. For the same
    // reason an if's block runs on through its else.
    int depth = 1;
    for (size_t i = first + 1; i < lines.size(); ++i) {
        depth += brace_balance(lines[i]);
        if (depth <= 0)
            return {first, branch ? i : i + 1};
    }
    return {first, first};
}

bool holds_kept(const Lines& lines, size_t first, size_t last) {
    for (size_t i = first; i < last; ++i)
        if (ends_with(lines[i], kept_line_marker))
            return true;
    return false;
}

// One deletion of [first, last), kept when keep still holds.
bool try_delete(Lines& lines, size_t first, size_t last,
                const std::function<bool(const std::string&)>& keep) {
    if (first >= last || last > lines.size() || holds_kept(lines, first, last))
        return false;
    Lines candidate(lines.begin(), lines.begin() + static_cast<long>(first));
    candidate.insert(candidate.end(), lines.begin() + static_cast<long>(last), lines.end());
    if (!keep(join(candidate)))
        return false;
    lines = candidate;
    return true;
}

} // namespace

std::string reduce(const std::string& source, const std::function<bool(const std::string&)>& keep) {
    Lines lines = split(source);
    for (bool progress = true; progress;) {
        progress = false;
        // Going bottom up, a deletion leaves the indices still to visit unchanged, and inner
        // blocks are tried before those around them.
        for (size_t i = lines.size(); i-- > 0;) {
            if (i >= lines.size())
                continue;
            auto [first, last] = block_at(lines, i);
            progress |= try_delete(lines, first, last, keep);
        }
        // Runs of 8, 4, 2 and 1 lines; a longer run can remove a declaration together with its
        // use, which neither line's deletion alone would survive.
        for (size_t run = 8; run >= 1; run /= 2)
            for (size_t i = lines.size(); i-- > 0;)
                if (i + run <= lines.size())
                    progress |= try_delete(lines, i, i + run, keep);
    }
    return join(lines);
}
