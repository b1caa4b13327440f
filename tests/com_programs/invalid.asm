; Executes an undefined opcode.
    cpu 186
    bits 16
    org 0x100
start:
    nop
    ud2
