; A run whose clocks on the 80186 are counted by hand: a repeated string
; instruction, a loop taken and not taken, a JCXZ taken, and a shift by an
; immediate count.
    cpu 186
    bits 16
    org 0x100
start:
    mov cx, 3               ; 4
    mov di, 0x200           ; 4
    rep stosb               ; 6, and 9 for each of 3 rounds
    mov cx, 2               ; 4
.again:
    nop                     ; 3, twice
    loop .again             ; 16 taken, then 6
    jcxz .shift             ; 15 taken
    nop
.shift:
    shl ax, 2               ; 5 and 1 per count
    mov ax, 0x4C00          ; 4
    int 0x21                ; 47
