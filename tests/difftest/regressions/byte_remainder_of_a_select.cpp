// llc-14 did an 8-bit remainder whose dividend is a select of truncated
// 16-bit values as __mspabi_remu of the whole register, its high byte not
// cleared; the guard on llc's input keeps llc from it.
#include "dos/runtime.h"

[[gnu::noinline]] uint8_t remainder(uint16_t x, uint16_t y, uint8_t divisor) {
    uint8_t dividend = y != 0 ? (uint8_t)x : (uint8_t)(x >> 8);
    return (uint8_t)((unsigned)dividend % (unsigned)divisor);
}

extern "C" int difftest_main() {
    far_poke(0x500, 0x100, 0x34);
    far_poke(0x501, 0x100, 0x12);
    far_poke(0x502, 0x100, 10);
    far_poke(0x503, 0x100, 1);
    far_poke(0x504, 0x100, 0);
    uint16_t x = (uint16_t)(far_peek(0x500, 0x100) | far_peek(0x501, 0x100) << 8);
    uint8_t divisor = far_peek(0x502, 0x100);
    uint8_t results[2] = {remainder(x, far_peek(0x503, 0x100), divisor),
                          remainder(x, far_peek(0x504, 0x100), divisor)};
    for (uint8_t result : results)
        console_write_char((char)('0' + result));
    console_write_char('\n');
    return results[0] * 10 + results[1];
}
