// Found by the differential test (seed 35822), reduced: a loaded byte's and
// with 3, also an index, tested against zero as a value; llc-14 did the and
// on the word loaded, tested its byte with tst.b and read the carry as if a
// bit.b had set it. The guard freezes the byte tested.
#include "dos/runtime.h"
struct Rec {
    int32_t f0;
    uint32_t f1;
    uint16_t f2;
};
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
        value <<= 4;
    }
}
uint8_t g0 = 0;
int32_t g1 = (int32_t)9UL;
[[maybe_unused]] const int32_t ga2[4] = {(int32_t)-1L, (int32_t)14UL, (int32_t)13UL, (int32_t)193UL};
Rec grec = {(int32_t)189UL, (uint32_t)200UL, (uint16_t)1140U};
uint16_t f6([[maybe_unused]] int16_t a0, [[maybe_unused]] Rec* p) {
    [[maybe_unused]] uint16_t v19 = (uint16_t)(!(uint8_t)g1);
    v19 = (uint16_t)far_peek((uint16_t)(1280U + ((uint16_t)((unsigned)(uint16_t)g0 << 10) & 255U)), 256U);
    return (uint16_t)((unsigned)(uint16_t)(~(unsigned)(uint16_t)65531U) * (unsigned)(uint16_t)(((((uint8_t)ga2[g0 & 3] > (uint8_t)v19)) != 0) && ((((int32_t)10UL <= (int32_t)ga2[g0 & 3])) != 0)));
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) { // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    } // kept
    put_hex((uint32_t)f6((int16_t)(!(int8_t)35U), &grec));
    g0 = (uint8_t)far_peek((uint16_t)(1280U + ((uint16_t)(~(unsigned)(uint16_t)65529U) & 255U)), 256U);
    return (int)((uint8_t)g0 & 127U);
}
