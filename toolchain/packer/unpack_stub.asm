; The unpacking stub of a packed .COM program, which is laid out as: the
; image's first bytes as they stand (its memory check, which the packer makes
; ask for the memory that unpacking takes too), this stub, then the rest of
; the image packed. The stub copies its decoder and the packed bytes above the
; image's place, decodes the rest of the image behind its first bytes and runs
; it from there, past the check, as if DOS had loaded it. FORMAT.md beside
; this file gives the stream.
;
; The packer fills in the count and the copy's address below, and adds the
; copy's address or the length of the image's first bytes where marked so.
    cpu 8086
    org 100h

; DX holds the bits still to come ahead of a 1 that marks their end: DX = marker
; when none is left.
marker equ 8000h

; Where an ADD DX, DX has shifted the marker out into CF and left DX empty:
; the next sixteen bits, the first of them in CF, then on at the label. AX is
; lost.
%macro refill 1
    lodsw                       ; LODSW and XCHG leave CF alone, so ADC
    xchg ax, dx                 ; shifts the marker in again behind the bits
    adc dx, dx
    jmp %1
%endmacro

start:
    mov cx, 0                   ; the words of the decoder and the packed image
    mov di, 0                   ; the copy's address
    mov si, decoder             ; + the first bytes' length
    cld
    push di
    rep movsw
    ret

; SI: the stream; DI: the image; DX: bits still to come, ahead of the marker;
; BX: a match's offset.
; A bit is DX's top one, shifted out into CF; the word of the next sixteen comes
; in out of line, by refill, where the marker leaves DX. A gamma's first bit is
; read where it is needed, as most gammas end there. Each item starts with
; CX = 0, as the copy before it leaves it.
decoder:
    mov si, packed - decoder    ; + the copy's address
    mov di, 100h                ; + the first bytes' length
    push di                     ; where the last ret goes
    mov dx, marker
    jmp flag
run:
    inc cx                      ; literals, then a match
    add dx, dx
    jz refill_run
.first:
    jc .literals
    call gamma
.literals:
    rep movsb
match:
    add dx, dx                  ; the offset's bits above the low seven, + 1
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
    jc .copy
    call gamma
.copy:
    inc cx                      ; the length
    neg bx
    add bx, di
    xchg bx, si
    rep movsb
    xchg bx, si
flag:
    add dx, dx
    jz refill_flag
.next:
    jnc run
    jmp match
refill_flag:
    refill flag.next
refill_run:
    refill run.first
refill_high:
    refill match.high

; CX = gamma(v) from its first 0 on, CX holding 1: each 0 is followed by the
; next bit of v, a 1 ends it.
gamma:
    add dx, dx
    jz .refill_bit
.bit:
    adc cx, cx
    add dx, dx
    jz .refill_stop
.stop:
    jnc gamma
.done:
    ret
.refill_bit:
    refill .bit
.refill_stop:
    refill .stop
packed:
