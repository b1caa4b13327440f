# Executes each instruction that the 80186 added to the 8086's, except the
# port string instructions, and exits with a status computed by them: 60.
    .code16
    .arch i186
    .globl _start
_start:
    pusha
    popa
    push $0x1234
    pop %ax
    push $5
    pop %bx
    imul $3, %bx, %cx
    imul $0x100, %bx, %dx
    shl $2, %cx
    enter $4, $1
    leave
    bound %ax, limits
    mov %cx, %ax
    mov $0x4C, %ah
    int $0x21
limits:
    .word 0, 0x7FFF
