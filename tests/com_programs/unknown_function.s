# Calls INT 21h function 09h, which the simulated DOS does not serve.
    .code16
    .arch i186
    .globl _start
_start:
    mov $0x09, %ah
    int $0x21
    mov $0x4C00, %ax
    int $0x21
