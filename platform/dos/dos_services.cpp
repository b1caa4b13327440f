// INT 21h on real DOS, each function wrapped once. A .COM program runs with
// DS = ES = SS, as the compiler assumes; a call that returns a segment in ES
// puts the program's own ES back. AH is set inside each asm statement: the
// compiler would load the whole of EAX, at three times the bytes.
#include "core/msdos_services.h"
#include "dos_calls.h"

uint8_t dos_get_version() {
    uint8_t major;
    asm volatile("movb $0x30, %%ah\n\t"
                 "int $0x21"
                 : "=a"(major)
                 :
                 : "bx", "cx");
    return major;
}

FarPtr dos_get_list_of_lists() {
    FarPtr address;
    asm volatile("pushw %%es\n\t"
                 "movb $0x52, %%ah\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %1\n\t"
                 "popw %%es"
                 : "=b"(address.offset), "=r"(address.segment)
                 :
                 : "ax");
    return address;
}

uint8_t dos_get_current_drive() {
    uint8_t drive;
    asm volatile("movb $0x19, %%ah\n\t"
                 "int $0x21"
                 : "=a"(drive));
    return drive;
}

bool dos_get_current_directory(uint8_t drive, char* area) {
    bool failed;
    asm volatile("movb $0x47, %%ah\n\t"
                 "int $0x21"
                 : "=@ccc"(failed)
                 : "S"(area), "d"(drive)
                 : "ax", "memory");
    return !failed;
}

bool dos_change_directory(const char* path) {
    bool failed;
    asm volatile("movb $0x3B, %%ah\n\t"
                 "int $0x21"
                 : "=@ccc"(failed)
                 : "d"(path)
                 : "ax", "memory");
    return !failed;
}

void dos_write(uint16_t handle, const char* buffer, uint16_t count) {
    asm volatile("movb $0x40, %%ah\n\t"
                 "int $0x21"
                 :
                 : "b"(handle), "c"(count), "d"(buffer)
                 : "ax", "memory");
}

void dos_exit(uint8_t status) {
    asm volatile("movb $0x4C, %%ah\n\t"
                 "int $0x21"
                 :
                 : "a"(status));
    __builtin_unreachable();
}
