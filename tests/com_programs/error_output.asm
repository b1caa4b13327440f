; Writes to handle 2, standard error, which the simulated DOS does not serve.
    cpu 186
    bits 16
    org 0x100
start:
    mov ah, 0x40
    mov bx, 2
    mov cx, 1
    mov dx, start
    int 0x21
    mov ax, 0x4C00
    int 0x21
