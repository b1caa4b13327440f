// Found by the differential test (seed 441210), reduced: once the loop runs
// once, f6 is a select of a select, "x > 13u ? x : (x < 0 ? 2 : 206)", which
// opt-14's InstCombine took for a clamp with its inner compare inverted and
// folded wrongly, so that x = 0 gave 0, not 206 (clang -Oz already did so;
// the route is on LLVM 15 since).
#include "dos/runtime.h"
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
        value <<= 4;
    }
}
int16_t g0 = 0;
uint16_t g3 = 0;
void f6() {
    for (uint8_t i8 = 0; i8 < 1; ++i8)
        g3 = (uint16_t)g0 > 13U ? (uint16_t)g0 / (i8 + 1U)
                                : (uint16_t)((int32_t)i8 <= (int32_t)g0 ? 206U : 2U);
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) { // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    } // kept
    f6();
    put_hex(g3);
    return (int)(g3 & 127U);
}
