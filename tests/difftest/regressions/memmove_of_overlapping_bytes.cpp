// The runtime's memmove, which llc calls where opt merges two record copies
// through a pointer that may point to the destination: bytes moved up and
// down within one array by computed counts, the overlap both ways and none,
// and a record copied onto itself and onto another through such a pointer.
#include "dos/runtime.h"
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
        value <<= 4;
    }
}
struct Rec {
    uint32_t f0;
    uint8_t f1;
    uint16_t f2;
    uint32_t f3;
};
Rec grec = {0x12345678, 0x9A, 0xBCDE, 0xF0123456};
Rec other = {1, 2, 3, 4};
volatile uint16_t moves[][3] = {{1, 0, 7}, {0, 1, 7}, {3, 0, 5}, {0, 5, 4}, {2, 2, 6}, {4, 1, 0}};
[[gnu::noinline]] void copy_into_grec(Rec* p) {
    Rec t = *p;
    grec = t;
}
void put_record(const Rec& r) {
    put_hex(r.f0);
    put_hex(r.f1);
    put_hex(r.f2);
    put_hex(r.f3);
    console_write_char('\n');
}
extern "C" int difftest_main() {
    for (auto& move : moves) {
        uint8_t bytes[12];
        for (uint8_t i = 0; i < 12; ++i)
            bytes[i] = static_cast<uint8_t>(i * 17 + 1);
        __builtin_memmove(bytes + move[0], bytes + move[1], move[2]);
        for (uint8_t byte : bytes)
            put_hex(byte);
        console_write_char('\n');
    }
    copy_into_grec(&grec);
    put_record(grec);
    copy_into_grec(&other);
    put_record(grec);
    return 0;
}
