# Executes an undefined opcode.
    .code16
    .arch i186
    .globl _start
_start:
    nop
    ud2
