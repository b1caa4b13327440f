; The start of a packed .COM program: it moves the decoder and the packed image
; high in the segment, decodes the image to 100h and runs it there, as if DOS
; had loaded it. The stream's format is described in packer/lz_codec.h.
;
; The packer reads the three instructions at the start: it fills in the count of
; the first, and takes where the bytes go and where they come from from the
; second and third. The packed image follows the stub.
    cpu 8086
    org 100h

high equ 8000h

start:
    mov cx, 0                   ; the decoder and the packed image: filled in
    mov di, high
    mov si, decoder
    cld
    push di
    rep movsb
    ret

; SI: the stream; DI: the image; DL: bits still to come, ahead of a marker 1.
decoder:
    mov si, high + packed - decoder
    mov di, 100h
    push di                     ; where the last ret goes
    mov dl, 80h
next:
    call bit
    jc match
    movsb
    jmp next
match:
    call gamma
    dec cx
    mov bl, 6                   ; the offset's low bits
.low_bits:
    call bit
    adc cx, cx
    dec bl
    jnz .low_bits
    jcxz done                   ; offset 0 ends the stream
    mov ax, di
    sub ax, cx
    call gamma
    inc cx
    xchg ax, si
    rep movsb
    xchg ax, si
    jmp next

; CX = gamma(v): each 0 is followed by the next bit of v, a 1 ends it.
gamma:
    mov cx, 1
.more:
    call bit
    jc done
    call bit
    adc cx, cx
    jmp .more

; CF = the next bit; a byte of eight comes in when the marker leaves DL.
bit:
    add dl, dl
    jnz done
    mov dl, [si]
    inc si
    adc dl, dl
done:
    ret
packed:
