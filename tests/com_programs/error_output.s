# Writes to handle 2, standard error, which the simulated DOS does not serve.
    .code16
    .arch i186
    .globl _start
_start:
    mov $0x40, %ah
    mov $2, %bx
    mov $1, %cx
    mov $_start, %dx
    int $0x21
    mov $0x4C00, %ax
    int $0x21
