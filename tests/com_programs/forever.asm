; Never exits.
    cpu 186
    bits 16
    org 0x100
start:
    jmp start
