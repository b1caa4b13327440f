// Found by the differential test (seed 13207), reduced: llc-14 does an 8-bit
// shift by a variable count as a loop that a count of zero skips, passing the
// operand through, yet takes the result as zero-extended, so a truncated
// word's high byte leaked; the guard does such shifts on words.
#include "dos/runtime.h"
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
        value <<= 4;
    }
}
volatile uint32_t g0 = 0x8215;
volatile uint16_t g1 = 5;
extern "C" int difftest_main() {
    put_hex((uint8_t)((unsigned)(uint8_t)g0 << (unsigned)!g1));
    put_hex((uint8_t)((unsigned)(uint8_t)g0 >> (unsigned)!g1));
    return 0;
}
