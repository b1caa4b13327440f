; Writes "hi" and CR LF to standard output, then exits with status 7.
    cpu 186
    bits 16
    org 0x100
start:
    mov ah, 0x40
    mov bx, 1
    mov cx, text_end - text
    mov dx, text
    int 0x21
    mov ax, 0x4C07
    int 0x21
text:
    db "hi", 13, 10
text_end:
