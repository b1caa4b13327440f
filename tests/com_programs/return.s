# Ends with RET, which reaches the INT 20h at the start of the PSP.
    .code16
    .arch i186
    .globl _start
_start:
    ret
