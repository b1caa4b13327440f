// Found by the differential test (seed 4981), reduced: llc-14 took a byte
// truncated from a word in another block as zero-extended, here the
// dividend of a guarded 8-bit division; the guard extends it as an and.
#include "dos/runtime.h"
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
    }
}
void put_text(const char* text) {
    while (*text != 0) {
        console_write_char(*text++);
    }
}
int16_t g0 = 0;
uint8_t g1 = (uint8_t)167U;
int32_t g2 = (int32_t)10UL;
[[maybe_unused]] const char s3[] = "DRIVE";
[[maybe_unused]] const char s4[] = "join";
uint16_t op0([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    g2 = (int32_t)((uint32_t)a0 == (uint32_t)g2);
    return (uint16_t)((int32_t)(!(uint16_t)a1) > (int32_t)(!(uint8_t)3U));
}
uint16_t op1([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    [[maybe_unused]] int8_t a14[4] = {
        (int8_t)(~(unsigned)(int8_t)g0), (int8_t)(-(unsigned)(int8_t)15U),
        (int8_t)(((((int32_t)g0 < (int32_t)g1)) != 0) || ((((uint32_t)g2 >= (uint32_t)g0)) != 0)),
        (int8_t)(int16_t)9535U};
    const int8_t* q15 = a14;
    uint8_t n16 =
        (uint8_t)((unsigned)(uint8_t)((unsigned)(uint8_t)g2 - (unsigned)(uint8_t)g1) & 3U);
    while (n16-- != 0) {
        a1 = (uint16_t)((unsigned)a1 * 3U + (unsigned)*q15++);
    }
    return (uint16_t)((unsigned)(uint16_t)(~(unsigned)(uint16_t)g0) &
                      (unsigned)(uint16_t)(~(unsigned)(uint16_t)24007U));
}
uint16_t op2([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    return (uint16_t)(~(unsigned)(uint16_t)((uint32_t)g0 == (uint32_t)4UL));
}
[[maybe_unused]] uint16_t (*const ops[4])(uint16_t, uint16_t) = {op0, op0, op2, op1};
uint16_t f5([[maybe_unused]] uint8_t a0) {
    g0 = (int16_t)ops[(unsigned)(uint8_t)((unsigned)(uint8_t)g2 + (unsigned)(uint8_t)2U) & 3U](
        (uint16_t)(((((int16_t)120U < (int16_t)g0)) != 0) || ((((int16_t)10U < (int16_t)a0)) != 0)),
        (uint16_t)((unsigned)(uint16_t)g2 >> 2));
    a0 = (uint8_t)op2(
        (uint16_t)(~(
            unsigned)(uint16_t)((unsigned)(uint16_t)(uint8_t)s3[(uint16_t)g2 % 5U] == 0U
                                    ? (unsigned)(uint16_t)g1
                                    : (unsigned)(uint16_t)g1 /
                                          (unsigned)(uint16_t)(uint8_t)s3[(uint16_t)g2 % 5U])),
        (uint16_t)((unsigned)(uint16_t)(((((int8_t)g2 <= (int8_t)g1)) != 0) &&
                                        ((((int16_t)a0 == (int16_t)g2)) != 0)) == 0U
                       ? (unsigned)(uint16_t)((unsigned)(uint16_t)g2 - (unsigned)(uint16_t)a0)
                       : (unsigned)(uint16_t)((unsigned)(uint16_t)g2 - (unsigned)(uint16_t)a0) /
                             (unsigned)(uint16_t)(((((int8_t)g2 <= (int8_t)g1)) != 0) &&
                                                  ((((int16_t)a0 == (int16_t)g2)) != 0))));
    char b25[16] = {};
    for (uint8_t k26 = 0; s4[k26] != 0; ++k26) {
        b25[k26] =
            (char)(s4[k26] ^ (char)((uint8_t)((unsigned)(uint8_t)g1 == 0U
                                                  ? (unsigned)(uint8_t)a0
                                                  : (unsigned)(uint8_t)a0 / (unsigned)(uint8_t)g1) &
                                    1U));
    }
    put_text(b25);
    return (uint16_t)(uint16_t)((uint16_t)(uint8_t)s3[(uint16_t)a0 % 5U] == (uint16_t)a0);
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) {                              // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    }                                                                  // kept
    put_hex((uint32_t)f5((uint8_t)(((((int32_t)g2 < (int32_t)216UL)) != 0) &&
                                   ((((uint16_t)65528U >= (uint16_t)g1)) != 0))));
    g1 = (uint8_t)far_peek(
        (uint16_t)(1280U + ((uint16_t)(!(uint8_t)(uint8_t)s4[(uint16_t)g0 % 4U]) & 255U)), 256U);
    return (
        int)((uint8_t)(~(unsigned)(uint8_t)((unsigned)(uint8_t)g0 &
                                            (unsigned)(uint8_t)(uint8_t)s4[(uint16_t)g2 % 4U])) &
             127U);
}
