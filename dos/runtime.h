// The entries of runtime.asm, under the names it defines them by. The DOS
// build's services (msdos_services_dos.cpp) are these calls; a far pointer
// reaches them as its two words in registers.
#pragma once

#include <stdint.h>

extern "C" {
// INT 21h functions 30h (the version in the low word, major in its high byte,
// and BX in the high word), 52h (the offset
// in the low word, the segment in the high), 19h with 47h (a saved current
// directory) and 3Bh; the two last return false when DOS sets carry.
uint32_t int21_get_version();
uint32_t int21_get_list_of_lists();
bool int21_save_current_directory(uint8_t drive, char* saved);
bool int21_change_directory(const char* path);

// The CDS entry of drive index (0 for A:), at the stride of the DOS version
// that int21_get_version read: its address's two words at entry, its 88 bytes
// 5 bytes further on; false when the List of Lists counts no such drive.
bool int21_read_cds_entry(int16_t index, void* entry);
// Such an entry's bytes written back to its address.
void int21_write_cds_entry(const void* entry);

// Along the DPB chain, the block of drive index: the offset in the low word,
// the segment in the high; 0 when the chain ends or runs too long first.
uint32_t int21_find_dpb(int16_t index);

// The count of joined drives in the List of Lists, and a change to it.
uint8_t int21_read_join_count();
void int21_add_to_join_count(int8_t amount);

// DOS memory through ES.
uint8_t far_peek(uint16_t offset, uint16_t segment);
uint32_t far_peek_ptr(uint16_t offset, uint16_t segment);
void far_poke(uint16_t offset, uint16_t segment, uint8_t value);
void far_peek_bytes(uint16_t offset, uint16_t segment, void* destination, uint16_t count);
void far_poke_bytes(uint16_t offset, uint16_t segment, const void* source, uint16_t count);

// Buffered standard output through handle 1, "\n" as CR LF: a character; a
// text up to its terminator, at most limit characters; a format, where "%s"
// stands for the text and "%c" for its first character (the two are one entry).
void console_write_char(char c);
void console_print_bounded(const char* text, uint16_t limit);
void console_format(const char* format);
void console_format_text(const char* format, const char* text);
}
