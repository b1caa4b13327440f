// One x86 instruction as assembly text, for the messages that name it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The instruction at the start of `bytes`, decoded as 16-bit code at offset
// `ip`, with its bytes in hex: "mov eax, 1 (66 B8 01 00 00 00)". Bytes that
// decode as nothing are shown as bytes alone.
std::string disassemble(const uint8_t* bytes, size_t size, uint16_t ip);
