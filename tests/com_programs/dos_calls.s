# Shows what the served INT 21h functions return, one line each: the command
# tail, 30h, 52h, 19h, 47h for drive 0, for C: and for E: (no drive), 3Bh with the path
# that the tail names, and 47h again. Each 47h and 3Bh call is made twice, with
# carry clear and with carry set, and both carries are shown. Exits with 0.
    .code16
    .arch i186
    .globl _start
_start:
    mov $tail_text, %dx
    call print_text
    mov 0x80, %al
    call print_hex8
    mov $open_text, %dx
    call print_text
    mov 0x80, %cl
    xor %ch, %ch
    inc %cx
    mov $0x81, %dx
    call print
    mov $close_text, %dx
    call print_text

    mov 0x80, %cl
    xor %ch, %ch
    mov $0x81, %si
    jcxz 1f
    inc %si
    dec %cx
1:  mov $path, %di
    rep movsb
    movb $0, (%di)

    mov $version_text, %dx
    call print_text
    mov $0x3000, %ax
    int $0x21
    push %cx
    push %bx
    call print_hex16
    call print_space
    pop %ax
    call print_hex16
    call print_space
    pop %ax
    call print_hex16
    call print_newline

    mov $list_text, %dx
    call print_text
    mov $0x5200, %ax
    int $0x21
    push %bx
    mov %es, %ax
    call print_hex16
    mov $colon_text, %dx
    call print_text
    pop %ax
    call print_hex16
    call print_newline
    push %ds
    pop %es

    mov $drive_text, %dx
    call print_text
    mov $0x1900, %ax
    int $0x21
    call print_hex8
    call print_newline

    mov $0, %dl
    call show_directory
    mov $3, %dl
    call show_directory
    mov $5, %dl
    call show_directory

    mov $change_text, %dx
    call print_text
    mov $0x3B00, %ax
    mov $path, %dx
    call dos_twice
    call print_newline

    mov $0, %dl
    call show_directory
    mov $0x4C00, %ax
    int $0x21

# Shows 47h for drive DL: its carries, then AX on failure or the directory.
show_directory:
    push %dx
    mov $directory_text, %dx
    call print_text
    pop %dx
    push %dx
    mov %dl, %al
    call print_hex8
    pop %dx
    mov $0x4700, %ax
    mov $directory, %si
    call dos_twice
    jc 1f
    call print_space
    mov $open_text + 1, %dx
    call print_text
    mov $directory, %dx
    call print_text
    mov $close_text, %dx
    call print_text
    ret
1:  call print_newline
    ret

# Calls INT 21h with AX, DX and SI as given, first with carry clear, then with
# carry set; writes " cf", both carries and, when the second call set carry,
# " ax" and its AX. Returns with the second call's carry.
dos_twice:
    mov %ax, call_ax
    mov %dx, call_dx
    clc
    int $0x21
    movb $0, carry_1
    adcb $0, carry_1
    mov call_ax, %ax
    mov call_dx, %dx
    stc
    int $0x21
    movb $0, carry_2
    adcb $0, carry_2
    mov %ax, call_ax
    mov $carry_text, %dx
    call print_text
    mov carry_1, %al
    call print_hex8
    call print_space
    mov carry_2, %al
    call print_hex8
    cmpb $0, carry_2
    je 1f
    mov $ax_text, %dx
    call print_text
    mov call_ax, %ax
    call print_hex16
1:  cmpb $1, carry_2
    cmc
    ret

    .include "print.inc"

tail_text:
    .asciz "tail "
open_text:
    .asciz " ["
close_text:
    .asciz "]\r\n"
version_text:
    .asciz "30 "
list_text:
    .asciz "52 "
colon_text:
    .asciz ":"
drive_text:
    .asciz "19 "
directory_text:
    .asciz "47 "
change_text:
    .asciz "3B"
carry_text:
    .asciz " cf "
ax_text:
    .asciz " ax "
call_ax:
    .word 0
call_dx:
    .word 0
carry_1:
    .byte 0
carry_2:
    .byte 0
directory:
    .space 64
path:
    .space 128
