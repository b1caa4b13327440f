; Executes a 386 instruction after two 8086 ones.
    cpu 386
    bits 16
    org 0x100
start:
    nop
    mov ax, 0x4C00
    mov eax, 1
    int 0x21
