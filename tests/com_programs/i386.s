# Executes a 386 instruction after two 8086 ones.
    .code16
    .arch i386
    .globl _start
_start:
    nop
    mov $0x4C00, %ax
    mov $1, %eax
    int $0x21
