// The DOS services and the drive tables' lookups of the DOS build: each one a
// call of the runtime. Inlined, they leave only those calls.
#include "core/drive_tables.h"
#include "core/msdos_services.h"
#include "dos/runtime.h"

uint32_t dos_get_version() {
    return int21_get_version();
}

namespace {
// A far pointer that the runtime gives as one 32-bit value: the offset in the
// low word, the segment in the high.
FarPtr far_ptr_of(uint32_t address) {
    return FarPtr{static_cast<uint16_t>(address), static_cast<uint16_t>(address >> 16)};
}
} // namespace

bool save_current_directory(uint8_t drive, char (&saved)[saved_directory_size]) {
    return int21_save_current_directory(drive, saved);
}

bool dos_change_directory(const char* path) {
    return int21_change_directory(path);
}

void far_read_bytes(FarPtr source, void* destination, uint16_t count) {
    far_peek_bytes(source.offset, source.segment, destination, count);
}

void far_write_bytes(FarPtr destination, const void* source, uint16_t count) {
    far_poke_bytes(destination.offset, destination.segment, source, count);
}

// The runtime writes the record as CdsEntry lays it out.
bool read_drive_entry(int16_t index, CdsEntry& entry) {
    static_assert(offsetof(CdsEntry, address) == 0 && offsetof(CdsEntry, path) == 5,
                  "the runtime's layout");
    return int21_read_cds_entry(index, &entry);
}

void cds_write(const CdsEntry& entry) {
    int21_write_cds_entry(&entry);
}

FarPtr drive_dpb(int16_t index) {
    return far_ptr_of(int21_find_dpb(index));
}

uint8_t read_join_count() {
    return int21_read_join_count();
}

void add_to_join_count(int8_t amount) {
    int21_add_to_join_count(amount);
}
