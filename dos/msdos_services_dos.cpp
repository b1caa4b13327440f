// The DOS services of the DOS build: each one a call of the runtime. Inlined,
// they leave only those calls.
#include "core/msdos_services.h"
#include "dos/runtime.h"

uint8_t dos_get_version() {
    return int21_get_version();
}

FarPtr dos_get_list_of_lists() {
    uint32_t address = int21_get_list_of_lists();
    return FarPtr{static_cast<uint16_t>(address), static_cast<uint16_t>(address >> 16)};
}

uint8_t dos_get_current_drive() {
    return int21_get_current_drive();
}

bool dos_get_current_directory(uint8_t drive, char* area) {
    return int21_get_current_directory(drive, area);
}

bool dos_change_directory(const char* path) {
    return int21_change_directory(path);
}

uint8_t far_read8(FarPtr address) {
    return far_peek(address.offset, address.segment);
}

void far_write8(FarPtr address, uint8_t value) {
    far_poke(address.offset, address.segment, value);
}

void far_read_bytes(FarPtr source, void* destination, uint16_t count) {
    far_peek_bytes(source.offset, source.segment, destination, count);
}

void far_write_bytes(FarPtr destination, const void* source, uint16_t count) {
    far_poke_bytes(destination.offset, destination.segment, source, count);
}
