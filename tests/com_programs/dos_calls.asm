; Shows what the served INT 21h functions return, one line each: the command
; tail, 30h, 52h, 19h, 47h for drive 0, for C: and for E: (no drive), 3Bh with the path
; that the tail names, and 47h again. Each 47h and 3Bh call is made twice, with
; carry clear and with carry set, and both carries are shown. Exits with 0.
    cpu 186
    bits 16
    org 0x100
start:
    mov dx, tail_text
    call print_text
    mov al, [0x80]
    call print_hex8
    mov dx, open_text
    call print_text
    mov cl, [0x80]
    xor ch, ch
    inc cx
    mov dx, 0x81
    call print
    mov dx, close_text
    call print_text

    mov cl, [0x80]
    xor ch, ch
    mov si, 0x81
    jcxz .copy_path
    inc si
    dec cx
.copy_path:
    mov di, path
    rep movsb
    mov byte [di], 0

    mov dx, version_text
    call print_text
    mov ax, 0x3000
    int 0x21
    push cx
    push bx
    call print_hex16
    call print_space
    pop ax
    call print_hex16
    call print_space
    pop ax
    call print_hex16
    call print_newline

    mov dx, list_text
    call print_text
    mov ax, 0x5200
    int 0x21
    push bx
    mov ax, es
    call print_hex16
    mov dx, colon_text
    call print_text
    pop ax
    call print_hex16
    call print_newline
    push ds
    pop es

    mov dx, drive_text
    call print_text
    mov ax, 0x1900
    int 0x21
    call print_hex8
    call print_newline

    mov dl, 0
    call show_directory
    mov dl, 3
    call show_directory
    mov dl, 5
    call show_directory

    mov dx, change_text
    call print_text
    mov ax, 0x3B00
    mov dx, path
    call dos_twice
    call print_newline

    mov dl, 0
    call show_directory
    mov ax, 0x4C00
    int 0x21

; Shows 47h for drive DL: its carries, then AX on failure or the directory.
show_directory:
    push dx
    mov dx, directory_text
    call print_text
    pop dx
    push dx
    mov al, dl
    call print_hex8
    pop dx
    mov ax, 0x4700
    mov si, directory
    call dos_twice
    jc .failed
    call print_space
    mov dx, open_text + 1
    call print_text
    mov dx, directory
    call print_text
    mov dx, close_text
    call print_text
    ret
.failed:
    call print_newline
    ret

; Calls INT 21h with AX, DX and SI as given, first with carry clear, then with
; carry set; writes " cf", both carries and, when the second call set carry,
; " ax" and its AX. Returns with the second call's carry.
dos_twice:
    mov [call_ax], ax
    mov [call_dx], dx
    clc
    int 0x21
    mov byte [carry_1], 0
    adc byte [carry_1], 0
    mov ax, [call_ax]
    mov dx, [call_dx]
    stc
    int 0x21
    mov byte [carry_2], 0
    adc byte [carry_2], 0
    mov [call_ax], ax
    mov dx, carry_text
    call print_text
    mov al, [carry_1]
    call print_hex8
    call print_space
    mov al, [carry_2]
    call print_hex8
    cmp byte [carry_2], 0
    je .carries_shown
    mov dx, ax_text
    call print_text
    mov ax, [call_ax]
    call print_hex16
.carries_shown:
    cmp byte [carry_2], 1
    cmc
    ret

%include "print.inc"

tail_text:
    db "tail ", 0
open_text:
    db " [", 0
close_text:
    db "]", 13, 10, 0
version_text:
    db "30 ", 0
list_text:
    db "52 ", 0
colon_text:
    db ":", 0
drive_text:
    db "19 ", 0
directory_text:
    db "47 ", 0
change_text:
    db "3B", 0
carry_text:
    db " cf ", 0
ax_text:
    db " ax ", 0
call_ax:
    dw 0
call_dx:
    dw 0
carry_1:
    db 0
carry_2:
    db 0
directory:
    times 64 db 0
path:
    times 128 db 0
