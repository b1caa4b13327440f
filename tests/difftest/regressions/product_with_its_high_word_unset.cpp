// Found by the differential test (seed 11361), reduced: llc-14 calls
// __mspabi_mpyl without setting r15 when the product's high word goes
// unused, and the runtime's helper reads r15's word, which the translation
// must then still define.
#include "dos/runtime.h"
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
    }
}
uint16_t g0 = (uint16_t)14U;
[[maybe_unused]] const char s1[] = "join";
uint16_t op0([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    put_hex(
        (uint32_t)(int32_t)((uint32_t)(int32_t)(-(uint32_t)(int32_t)234UL) |
                            (uint32_t)(int32_t)((uint32_t)(int32_t)a0 * (uint32_t)(int32_t)a1)));
    a1 = (uint16_t)far_peek((uint16_t)(1280U + ((uint16_t)(uint32_t)g0 & 255U)), 256U);
    return (uint16_t)((int32_t)((((uint16_t)a1 <= (uint16_t)a0)) != 0
                                    ? (int32_t)-6L
                                    : (int32_t)(uint8_t)s1[(uint16_t)a0 % 4U]) >=
                      (int32_t)(!(uint8_t)a1));
}
uint16_t op1([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    a1 = (uint16_t)op0((uint16_t)((unsigned)(uint16_t)a0 == 0U
                                      ? (unsigned)(uint16_t)(uint8_t)s1[(uint16_t)g0 % 4U]
                                      : (unsigned)(uint16_t)(uint8_t)s1[(uint16_t)g0 % 4U] %
                                            (unsigned)(uint16_t)a0),
                       (uint16_t)(-(unsigned)(uint16_t)((unsigned)(uint16_t)a0 << 8)));
    return (uint16_t)((unsigned)(uint16_t)((unsigned)(uint16_t)7U == 0U
                                               ? (unsigned)(uint16_t)a0
                                               : (unsigned)(uint16_t)a0 / (unsigned)(uint16_t)7U) ^
                      (unsigned)(uint16_t)(~(unsigned)(uint16_t)a1));
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) {                              // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    }                                                                  // kept
    put_hex((uint32_t)op0(
        (uint16_t)(int32_t)((uint32_t)(int32_t)g0 << 1),
        (uint16_t)((unsigned)(uint16_t)((((uint8_t)g0 > (uint8_t)243U)) != 0 ? (uint16_t)g0
                                                                             : (uint16_t)g0) >>
                   7)));
    put_hex((uint32_t)op1((uint16_t)(int16_t)((uint16_t)56397U != (uint16_t)70U),
                          (uint16_t)(!(int16_t)g0)));
    return (int)((uint8_t)249U & 127U);
}
