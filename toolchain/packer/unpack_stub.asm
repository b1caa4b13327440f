; The unpacking stub of a packed .COM program, which is laid out as: the
; image's first bytes as they stand (its memory check, which the packer makes
; ask for the memory that unpacking takes too), this stub's copy code, the
; packed stream's tail, the decoder, any padding, then the stream's head. The
; copy code moves the tail, the decoder and the padding to the end of the
; file, so that the tail follows the head, and the decoder decodes the rest of
; the image behind its first bytes in place: the packer puts the head far
; enough ahead of the image that no byte is written where the stream is still
; to be read, and makes the tail long enough that the decoder's copy lies
; above the image, with padding where the stream is too short for both. It
; runs the image from there, past the check, as if DOS had loaded it.
; FORMAT.md beside this file gives the stream.
;
; The packer fills in the count and the addresses below, and adds the
; decoder's copy's distance to the address in BP and to the jump.
    cpu 8086
    org 100h

; Where a SHL DX, 1 has shifted the marker out into CF and left DX empty:
; the next sixteen bits, the first of them in CF, then on at the label. AX is
; lost.
%macro refill 1
    lodsw                       ; LODSW and XCHG leave CF alone, so RCL
    xchg ax, dx                 ; shifts the marker in again behind the bits
    rcl dx, 1
    jmp %1
%endmacro

start:
    mov cx, 0                   ; the words of the tail, the decoder, any padding
    mov di, 0                   ; the end of the file
    mov si, decoder             ; the tail, behind this code
    cld
    rep movsw                   ; SI: the head, just behind what is copied
    mov di, 0                   ; the image, behind its first bytes
    push di                     ; where the last ret goes
    mov bp, copy                ; where the length's gamma returns
    stc                         ; the marker, for the first word of bits
    jmp near refill_flag        ; the first item's bit, in the first word

; SI: the stream; DI: the image; DX: bits still to come, ahead of a 1 that
; marks their end; BX: a match's offset; BP: the copy's address.
; A bit is DX's top one, shifted out into CF; the word of the next sixteen comes
; in out of line, by refill, where the marker leaves DX. A gamma's first bit is
; read where it is needed, as most gammas end there; the gamma routine stands
; where a match's length needs it and is called from elsewhere. Each item
; starts with CX = 0, as the copy before it leaves it. A match's copy comes
; first, so that the flag behind it falls through into a run.
decoder:
copy:
    inc cx                      ; the length
    xchg ax, si                 ; AX is free until the next item loads it
    mov si, di
    sub si, bx
    rep movsb
    xchg ax, si
flag:
    shl dx, 1
    jz refill_flag
.next:
    jc match
run:
    inc cx                      ; literals, then a match
    shl dx, 1
    jz refill_run
.first:
    jc .literals
    call gamma
    shr cx, 1                   ; more than one byte: by words, then the odd one
    rep movsw
    rcl cx, 1
.literals:
    rep movsb
match:
    shl dx, 1                   ; the offset's bits above the low seven, + 1
    jz refill_high
.high:
    jc .near                    ; high 0, in CX already
    inc cx
    call gamma
    dec cx                      ; high, below 256
.near:
    mov ah, cl
    lodsb                       ; the low seven, above the length's first bit
    shr ax, 1                   ; the offset, CF = the length's first bit
    xchg ax, bx                 ; BX = the offset, clear of refills
    jz gamma.done               ; offset 0 ends the stream
    mov cl, 1                   ; CH is 0: the length's gamma from 1
    jc copy
    push bp                     ; the gamma returns to the copy

; CX = gamma(v) from its first 0 on, CX holding 1: each 0 is followed by the
; next bit of v, a 1 ends it. The pair is shifted out before DX is looked at:
; where that leaves DX empty, CF tells whether the marker went out with the
; end bit, after v's bit, or with v's bit, which then comes again.
gamma:
    shl dx, 1
.bit:
    rcl cx, 1
    shl dx, 1
    jz .refill
.end:
    jnc gamma
.done:
    ret

refill_flag:
    refill flag.next
refill_run:
    refill run.first
refill_high:
    refill match.high

gamma.refill:
    jc .refill_end
    shr cx, 1                   ; v's bit was the marker: CF = the marker again
    refill gamma.bit
.refill_end:
    lodsw                       ; the end bit comes with the next word
    xchg ax, dx
    rcl dx, 1
    jnc gamma
    ret
