# The start of a packed .COM program: it moves the decoder and the packed image
# high in the segment, decodes the image to 100h and runs it there, as if DOS
# had loaded it. The stream's format is described in packer/lz_codec.h.
#
# The packer reads the three instructions at the start: it fills in the count of
# the first, and takes where the bytes go and where they come from from the
# second and third. The packed image follows the stub.
    .code16
    .set high, 0x8000

    .text
    .globl _start
_start:
    mov $0, %cx                 # the decoder and the packed image: filled in
    mov $high, %di
    mov $decoder, %si
    cld
    push %di
    rep movsb
    ret

# SI: the stream; DI: the image; DL: bits still to come, ahead of a marker 1.
decoder:
    mov $(high + packed - decoder), %si
    mov $0x100, %di
    push %di                    # where the last ret goes
    mov $0x80, %dl
next:
    call bit
    jc match
    movsb
    jmp next
match:
    call gamma
    dec %cx
    mov $6, %bl                 # the offset's low bits
1:  call bit
    adc %cx, %cx
    dec %bl
    jnz 1b
    jcxz done                   # offset 0 ends the stream
    mov %di, %ax
    sub %cx, %ax
    call gamma
    inc %cx
    xchg %ax, %si
    rep movsb
    xchg %ax, %si
    jmp next

# CX = gamma(v): each 0 is followed by the next bit of v, a 1 ends it.
gamma:
    mov $1, %cx
1:  call bit
    jc done
    call bit
    adc %cx, %cx
    jmp 1b

# CF = the next bit; a byte of eight comes in when the marker leaves DL.
bit:
    add %dl, %dl
    jnz done
    mov (%si), %dl
    inc %si
    adc %dl, %dl
done:
    ret
packed:
