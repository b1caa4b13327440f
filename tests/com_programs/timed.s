# A run whose clocks on the 80186 are counted by hand: a repeated string
# instruction, a loop taken and not taken, a JCXZ taken, and a shift by an
# immediate count.
    .code16
    .arch i186
    .globl _start
_start:
    mov $3, %cx             # 4
    mov $0x200, %di         # 4
    rep stosb               # 6, and 9 for each of 3 rounds
    mov $2, %cx             # 4
1:  nop                     # 3, twice
    loop 1b                 # 16 taken, then 6
    jcxz 2f                 # 15 taken
    nop
2:  shl $2, %ax             # 5 and 1 per count
    mov $0x4C00, %ax        # 4
    int $0x21               # 47
