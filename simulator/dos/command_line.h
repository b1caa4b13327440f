// The command line as DOS hands it to a program: COMMAND.COM writes a command
// tail into the PSP, and the program's startup splits it into arguments. The
// host build goes through the same two steps, so that both builds of a tool
// see the same arguments for the same command.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The most characters of a tail that the PSP holds, behind its length byte
// and before the CR.
constexpr size_t longest_command_tail = 126;

// The tail of a command typed as words: a blank in front of each. It may be
// longer than a PSP holds.
std::string command_tail(const std::vector<std::string>& words);

// Why a tail does not fit in a PSP; "" when it fits.
std::string command_tail_fault(const std::string& tail);

// The arguments that the DOS startup takes from a tail: of its first 126
// characters, up to any NUL, the runs of characters other than blanks and tabs.
std::vector<std::string> split_command_tail(const std::string& tail);
