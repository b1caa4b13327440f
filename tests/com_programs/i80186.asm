; Executes each instruction that the 80186 added to the 8086's, except the
; port string instructions, and exits with a status computed by them: 60.
    cpu 186
    bits 16
    org 0x100
start:
    pusha
    popa
    push 0x1234
    pop ax
    push 5
    pop bx
    imul cx, bx, 3
    imul dx, bx, 0x100
    shl cx, 2
    enter 4, 1
    leave
    bound ax, [limits]
    mov ax, cx
    mov ah, 0x4C
    int 0x21
limits:
    dw 0, 0x7FFF
