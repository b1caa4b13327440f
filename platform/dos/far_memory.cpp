// The services that take or give a FarPtr, for the DOS build. Compiled for the
// MSP430 with the tools, a record passed by value goes through the stack; the
// runtime's own entries (runtime.asm) take its two words in registers instead,
// and these wrappers, inlined, leave only those calls.
#include "core/msdos_services.h"

extern "C" {
uint32_t dos_list_of_lists();
uint8_t dos_peek(uint16_t offset, uint16_t segment);
void dos_poke(uint16_t offset, uint16_t segment, uint8_t value);
void dos_peek_bytes(uint16_t offset, uint16_t segment, void* destination, uint16_t count);
void dos_poke_bytes(uint16_t offset, uint16_t segment, const void* source, uint16_t count);
}

FarPtr dos_get_list_of_lists() {
    uint32_t address = dos_list_of_lists();
    return FarPtr{static_cast<uint16_t>(address), static_cast<uint16_t>(address >> 16)};
}

uint8_t far_read8(FarPtr address) {
    return dos_peek(address.offset, address.segment);
}

void far_write8(FarPtr address, uint8_t value) {
    dos_poke(address.offset, address.segment, value);
}

void far_read_bytes(FarPtr source, void* destination, uint16_t count) {
    dos_peek_bytes(source.offset, source.segment, destination, count);
}

void far_write_bytes(FarPtr destination, const void* source, uint16_t count) {
    dos_poke_bytes(destination.offset, destination.segment, source, count);
}
