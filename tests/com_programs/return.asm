; Ends with RET, which reaches the INT 20h at the start of the PSP.
    cpu 186
    bits 16
    org 0x100
start:
    ret
