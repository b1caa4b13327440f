// Found by the differential test (seed 26481), reduced: opt froze a byte
// truncated from a word in another block, so the guard did not know the
// frozen byte's word, and llc-14 took it as zero-extended, here the
// dividend of a guarded 8-bit division; the guard freezes the word instead.
#include "dos/runtime.h"
struct Rec {
    uint8_t f0;
    uint8_t f1;
};
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
        value <<= 4;
    }
}
int32_t g0 = 0;
int16_t g1 = (int16_t)-1L;
int8_t g2 = 0;
Rec f6() {
    g2 = (int8_t)far_peek((uint16_t)(1280U + ((uint16_t)(-(unsigned)(uint16_t)84U) & 255U)), 256U);
    Rec result = {(uint8_t)((unsigned)(uint8_t)g2 == 0U ? (unsigned)(uint8_t)g1 : (unsigned)(uint8_t)g1 / (unsigned)(uint8_t)g2), (uint8_t)((unsigned)(uint8_t)g2 == 0U ? (unsigned)(uint8_t)g1 : (unsigned)(uint8_t)g1 % (unsigned)(uint8_t)g2)};
    return result;
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) { // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    } // kept
    Rec r35 = f6();
    put_hex((uint32_t)r35.f0);
    g1 = (int16_t)far_peek((uint16_t)(1280U + ((uint16_t)((unsigned)(uint16_t)g2 - (unsigned)(uint16_t)59U) & 255U)), 256U);
    [[maybe_unused]] Rec r39 = r35;
    return (int)((uint8_t)(~(unsigned)(uint8_t)((unsigned)(uint8_t)g0 ^ (unsigned)(uint8_t)r39.f1)) & 127U);
}
