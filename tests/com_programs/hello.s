# Writes "hi" and CR LF to standard output, then exits with status 7.
    .code16
    .arch i186
    .globl _start
_start:
    mov $0x40, %ah
    mov $1, %bx
    mov $text_end - text, %cx
    mov $text, %dx
    int $0x21
    mov $0x4C07, %ax
    int $0x21
text:
    .ascii "hi\r\n"
text_end:
