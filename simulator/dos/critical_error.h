// A drive that is present but has no medium: the critical error DOS raises
// when a call reads it, the prompt COMMAND.COM's handler prints for it, and
// the user's answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How the user answers the prompt of a drive with no medium; none for a drive
// whose medium is in place.
enum class CriticalAnswer : uint8_t { none, fail, retry, abort };

// "fail", "retry" or "abort", as the set-up step and dosmachine name them.
std::optional<CriticalAnswer> critical_answer_named(const std::string& name);
const char* critical_answer_name(CriticalAnswer answer);

// MS-DOS 5's COMMAND.COM prompt for the drive (0 for A:), with the letter the
// user typed echoed behind it, each line ended by line_end: a blank line,
// "Not ready reading drive B", then "Abort, Retry, Fail?" and the answer.
std::string not_ready_prompt(int drive, CriticalAnswer answer, const std::string& line_end);

// The error code of a call whose critical error the user failed (AX = 83).
constexpr uint16_t error_failed_on_critical_error = 0x53;
// The return code DOS gives a program it ends at an Abort: 0, with
// termination type 02h (critical error abort) for function 4Dh; the program
// never chose one, and ERRORLEVEL reads the return code alone.
constexpr uint8_t aborted_exit_status = 0;
