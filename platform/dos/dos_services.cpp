// INT 21h on real DOS, each function wrapped once. A .COM program runs with
// DS = ES = SS, as the compiler assumes; a call that returns a segment in ES
// puts the program's own ES back.
#include "core/msdos_services.h"
#include "dos_calls.h"

uint8_t dos_get_version() {
    uint16_t ax = 0x3000;
    asm volatile("int $0x21" : "+a"(ax) : : "bx", "cx");
    return static_cast<uint8_t>(ax);
}

FarPtr dos_get_list_of_lists() {
    FarPtr address;
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %1\n\t"
                 "popw %%es"
                 : "=b"(address.offset), "=r"(address.segment)
                 : "a"(0x5200));
    return address;
}

uint8_t dos_get_current_drive() {
    uint16_t ax = 0x1900;
    asm volatile("int $0x21" : "+a"(ax));
    return static_cast<uint8_t>(ax);
}

bool dos_get_current_directory(char* area) {
    bool failed;
    uint16_t ax = 0x4700;
    asm volatile("int $0x21" : "=@ccc"(failed), "+a"(ax) : "d"(0), "S"(area) : "memory");
    return !failed;
}

bool dos_change_directory(const char* path) {
    bool failed;
    uint16_t ax = 0x3B00;
    asm volatile("int $0x21" : "=@ccc"(failed), "+a"(ax) : "d"(path) : "memory");
    return !failed;
}

void dos_write(uint16_t handle, const char* buffer, uint16_t count) {
    uint16_t ax = 0x4000;
    asm volatile("int $0x21" : "+a"(ax) : "b"(handle), "c"(count), "d"(buffer) : "memory");
}

void dos_exit(uint8_t status) {
    asm volatile("int $0x21" : : "a"(0x4C00 | status));
    __builtin_unreachable();
}
