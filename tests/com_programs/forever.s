# Never exits.
    .code16
    .arch i186
    .globl _start
_start:
    jmp _start
