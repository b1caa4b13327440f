# Writes the byte 5Ah at the address its command tail gives as SSSS:OOOO, in
# upper-case hex, then exits with status 0.
    .code16
    .arch i186
    .globl _start
_start:
    mov $0x82, %si
    call parse_hex16
    mov %ax, %es
    inc %si
    call parse_hex16
    mov %ax, %di
    movb $0x5A, %es:(%di)
    mov $0x4C00, %ax
    int $0x21

# Reads four hex digits at SI into AX and steps SI past them.
parse_hex16:
    xor %dx, %dx
    mov $4, %cx
1:  lodsb
    sub $'0', %al
    cmp $9, %al
    jbe 2f
    sub $'A' - '0' - 10, %al
2:  shl $4, %dx
    or %al, %dl
    loop 1b
    mov %dx, %ax
    ret
