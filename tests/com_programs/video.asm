; Writes a character through the BIOS, INT 10h.
    cpu 186
    bits 16
    org 0x100
start:
    mov ax, 0x0E41
    int 0x10
    mov ax, 0x4C00
    int 0x21
