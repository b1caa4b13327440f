# Executes an undefined opcode.
    .code16
    .globl _start
_start:
    nop
    ud2
