// The runtime's 64-bit shifts by a computed count, which llc calls where opt
// moves a record of 8 bytes as one value, each way, against the host's.
#include "dos/runtime.h"
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
        value <<= 4;
    }
}
void put_hex64(uint64_t value) {
    put_hex(static_cast<uint32_t>(value >> 32));
    put_hex(static_cast<uint32_t>(value));
}
volatile uint32_t high = 0x81234567, low = 0x89ABCDEF;
volatile uint16_t counts[] = {0, 1, 15, 16, 17, 31, 32, 33, 48, 63};
extern "C" int difftest_main() {
    uint64_t value = static_cast<uint64_t>(high) << 32 | low;
    int64_t signed_value = static_cast<int64_t>(value);
    for (uint16_t count : counts) {
        put_hex64(value << count);
        put_hex64(value >> count);
        put_hex64(static_cast<uint64_t>(signed_value >> count));
        console_write_char('\n');
    }
    return 0;
}
