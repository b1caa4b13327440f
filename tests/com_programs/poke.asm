; Writes the byte 5Ah at the address its command tail gives as SSSS:OOOO, in
; upper-case hex, then exits with status 0.
    cpu 186
    bits 16
    org 0x100
start:
    mov si, 0x82
    call parse_hex16
    mov es, ax
    inc si
    call parse_hex16
    mov di, ax
    mov byte [es:di], 0x5A
    mov ax, 0x4C00
    int 0x21

; Reads four hex digits at SI into AX and steps SI past them.
parse_hex16:
    xor dx, dx
    mov cx, 4
.digit:
    lodsb
    sub al, '0'
    cmp al, 9
    jbe .add
    sub al, 'A' - '0' - 10
.add:
    shl dx, 4
    or dl, al
    loop .digit
    mov ax, dx
    ret
