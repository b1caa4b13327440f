; Calls INT 21h function 0Ah, which the simulated DOS does not serve.
    cpu 186
    bits 16
    org 0x100
start:
    mov ah, 0x0A
    int 0x21
    mov ax, 0x4C00
    int 0x21
