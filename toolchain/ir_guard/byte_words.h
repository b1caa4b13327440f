// The IR lines that the guard's rules write to hold a byte in a word whose
// high byte is known: each returns lines, indented by indent, ending in one
// that defines result (or returns the word's name, for word_of). A value
// between is named after name, the guard's name for the rewrite.
#pragma once

#include "function_facts.h"

#include <string>

namespace ir_guard {

// result is the low byte of word (of word_type, i16 or i32) zero-extended to
// type (i16 or i32): an and with 255. A value between is named after result
// when result is the guard's own name, else after name.
std::string mask_to_byte(const std::string& indent, const std::string& result,
                         const std::string& word_type, const std::string& word,
                         const std::string& type, const std::string& name);

// A word whose low byte is the byte, made by lines added to out: the word it
// was truncated from, or its byte operation done on such words; "" when there
// is none. words counts the words made, for their names.
std::string word_of(const std::string& indent, const std::string& byte, const Function& function,
                    const std::string& name, int& words, std::string& out);

// result is the byte zero-extended to type (i16 or i32): an and with 255 of
// the word a truncated byte came from, or of a phi of bytes' word, frozen,
// since llc takes such a phi as zero-extended though a byte in it may be
// truncated from a word in another block.
std::string zero_extend(const std::string& indent, const std::string& result,
                        const std::string& byte, const std::string& type, const Function& function,
                        const std::string& name);

// result is an operand of the guard's own 16-bit operation: the byte
// zero-extended, as an and with 255 of a word whose low byte it is where
// there is one.
std::string guard_operand(const std::string& indent, const std::string& result,
                          const std::string& byte, const Function& function,
                          const std::string& name);

} // namespace ir_guard
