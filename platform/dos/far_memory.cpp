// DOS memory outside the program's segment, reached through FS: the compiler
// keeps DS, ES and SS on the program's own segment and never uses FS.
#include "core/msdos_services.h"

uint8_t far_read8(FarPtr address) {
    uint8_t value;
    asm volatile("movw %1, %%fs\n\t"
                 "movb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(address.segment), "b"(address.offset));
    return value;
}

void far_write8(FarPtr address, uint8_t value) {
    asm volatile("movw %0, %%fs\n\t"
                 "movb %2, %%fs:(%1)"
                 :
                 : "r"(address.segment), "b"(address.offset), "q"(value)
                 : "memory");
}

uint16_t far_read16(FarPtr address) {
    uint16_t value;
    asm volatile("movw %1, %%fs\n\t"
                 "movw %%fs:(%2), %0"
                 : "=r"(value)
                 : "r"(address.segment), "b"(address.offset));
    return value;
}

void far_write16(FarPtr address, uint16_t value) {
    asm volatile("movw %0, %%fs\n\t"
                 "movw %2, %%fs:(%1)"
                 :
                 : "r"(address.segment), "b"(address.offset), "r"(value)
                 : "memory");
}
