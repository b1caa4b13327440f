// The runtime of a generated program built for the host, as the reference:
// standard output with "\n" as CR LF, and DOS memory as one megabyte of
// bytes, both as the DOS runtime and the simulated machine give them.
#include "dos/runtime.h"

#include <cstdio>
#include <cstdlib>

namespace {
uint8_t dos_memory[1 << 20];

uint8_t& at(uint16_t offset, uint16_t segment) {
    return dos_memory[(uint32_t{segment} * 16 + offset) & 0xFFFFF];
}
} // namespace

uint8_t far_peek(uint16_t offset, uint16_t segment) {
    return at(offset, segment);
}

void far_poke(uint16_t offset, uint16_t segment, uint8_t value) {
    at(offset, segment) = value;
}

void far_peek_bytes(uint16_t offset, uint16_t segment, void* destination, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        static_cast<uint8_t*>(destination)[i] = at(static_cast<uint16_t>(offset + i), segment);
}

void far_poke_bytes(uint16_t offset, uint16_t segment, const void* source, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        at(static_cast<uint16_t>(offset + i), segment) = static_cast<const uint8_t*>(source)[i];
}

void console_write_char(char c) {
    if (c == '\n')
        std::putchar('\r');
    std::putchar(c);
}

// The entries of the programs built together; the argument picks one.
extern int (*const difftest_programs[])();

int main(int argc, char** argv) {
    if (argc != 2)
        return 255;
    int status = difftest_programs[std::atoi(argv[1])]() & 0xFF;
    std::fflush(stdout);
    return status;
}
