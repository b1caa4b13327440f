/*
 * Translates a user's answer to a not-ready drive to and from its name and builds the prompt text,
 * all by searching one shared table.
 */
#include "critical_error.h"

namespace {
struct Named {
    CriticalAnswer answer;
    const char* name;
    char typed; // the key the user presses, echoed behind the prompt
};

constexpr Named answers[] = {
    {CriticalAnswer::fail, "fail", 'f'},
    {CriticalAnswer::retry, "retry", 'r'},
    {CriticalAnswer::abort, "abort", 'a'},
};
} // namespace

std::optional<CriticalAnswer> critical_answer_named(const std::string& name) {
    for (const Named& named : answers)
        if (name == named.name)
            return named.answer;
    // The match is exact, so "Fail" and "none" both end up here.
    return std::nullopt;
}

const char* critical_answer_name(CriticalAnswer answer) {
    for (const Named& named : answers)
        if (answer == named.answer)
            return named.name;
    return "none";
}

std::string not_ready_prompt(int drive, CriticalAnswer answer, const std::string& line_end) {
    // Stays '?' for CriticalAnswer::none, which has no row.
    char typed = '?';
    for (const Named& named : answers)
        if (answer == named.answer)
            typed = named.typed;
    // The sum is an int, hence the cast; drive 1 gives 'B'. The range is not checked here.
    return line_end + "Not ready reading drive " + static_cast<char>('A' + drive) + line_end +
           "Abort, Retry, Fail?" + typed + line_end;
}
