# Writes a character through the BIOS, INT 10h.
    .code16
    .arch i186
    .globl _start
_start:
    mov $0x0E41, %ax
    int $0x10
    mov $0x4C00, %ax
    int $0x21
