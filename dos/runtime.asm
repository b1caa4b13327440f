; The DOS runtime of a translated program: the start of the .COM file, the
; program (PROGRAM_FILE, included), then the services it calls.
;
; DOS loads a .COM file at 100h behind its PSP, with CS = DS = ES = SS and the
; direction flag in any state. The translated code keeps DS = ES = SS and
; calls by the MSP430 ABI: arguments in AX, DX, CX (r12, r13, r14), then on the
; stack; the result in AX; a record passed by value lies on the stack; SI, DI,
; BP and the register words msp_r4 to msp_r10 are preserved across a call;
; AX, BX, CX and DX are not. PROGRAM_MAIN is the tool's entry; argv[0] is the
; empty text, since neither tool names itself from it. runtime.h declares
; every entry below for the C++ side.
    cpu 8086
    org 100h

; The PSP's word that holds the segment just past the program's memory block.
psp_memory_top equ 2
; The stack that the program may take, below the top of its memory: four
; times what the deepest command takes.
stack_size equ 800h

    section .text
; Before anything is written, the memory block must reach past the static
; data and the stack. The packer keeps these bytes unpacked, in this form up to
; the jbe, and raises the paragraphs where unpacking takes more.
start:
    mov ax, cs
    add ax, strict word memory_paragraphs
    cmp ax, [psp_memory_top]
    jbe enough_memory
    mov dx, no_memory_text
    mov ah, 9                   ; the text up to its '$', to standard output
    int 21h
    mov ax, 4C01h
    int 21h
no_memory_text:
    db "Not enough memory.", 13, 10, "$"
enough_memory:
    cld
    mov di, bss_start           ; DOS does not zero what lies beyond the file
    mov cx, (bss_end - bss_start + 1) / 2
    xor ax, ax
    rep stosw

psp_tail_length equ 80h
tail_text_limit equ 126

; Then the command tail, split in place at blanks and tabs as DOS C runtimes
; do: each separator becomes a terminator, and a word starts behind a
; terminator. At most 126 characters of the text count. The program's entry
; gets AX = argc, DX = argv, and its result is the exit status.
split_command_tail:
    mov si, psp_tail_length
    lodsb
    cmp al, tail_text_limit
    jbe .bounded
    mov al, tail_text_limit
.bounded:
    cbw
    mov bx, ax                  ; BH = 0 from here on
    mov [si+bx], bh             ; the text ends there
    mov dx, arguments
    mov di, dx
    mov ax, psp_tail_length     ; argv[0]: the length byte, cleared below
    stosw
.separator:                     ; first the length byte, so that a word may start at 81h
    mov [si-1], bh
.next:
    lodsb
    test al, al
    jz .done
    cmp al, ' '
    je .separator
    cmp al, 9
    je .separator
    cmp [si-2], bh
    jne .next
    lea ax, [si-1]
    stosw
    jmp .next
.done:
    xchg ax, di
    sub ax, dx
    shr ax, 1
    call PROGRAM_MAIN
    push ax
    call console_flush
    pop ax
    mov ah, 4Ch                 ; exit with the status in AL
    int 21h

; What the program keeps beyond its file, cleared at the start: the count of
; buffered output, then the program's own.
    section .bss
bss_start:
console_used: resw 1

    section .text
%include PROGRAM_FILE

    section .text

; The CDS entry's reader and writer copy through far_peek_bytes and
; far_poke_bytes.
%ifdef USES_int21_read_cds_entry
%define USES_far_peek_bytes
%endif
%ifdef USES_int21_write_cds_entry
%define USES_far_poke_bytes
%endif

; bool: 1 when DOS cleared carry, 0 when it set it.
carry_result:
    sbb ax, ax
    inc ax
    ret

%ifdef USES_int21_get_version
; uint32_t int21_get_version(): the major version in the high byte of AX and
; the minor in the low one, and BX (the OEM number in BH, asked for by AL = 0)
; in DX. It sets the stride of the CDS array for the entry's reader: 81 bytes
; before DOS 4, 88 from then on.
int21_get_version:
    mov ax, 3000h
    int 21h
    xchg al, ah
    mov dx, bx
%ifdef USES_int21_read_cds_entry
    mov word [cds_stride], cds_entry_size
    cmp ah, 4
    jae .stride
    mov byte [cds_stride], dos3_cds_entry_size
.stride:
%endif
    ret
%endif

%ifdef USES_int21_get_list_of_lists
; uint32_t int21_get_list_of_lists(): the offset in AX, the segment in DX.
int21_get_list_of_lists:
    push es
    mov ah, 52h
    int 21h
    mov dx, es
    pop es
    xchg ax, bx
    ret
%endif

%ifdef USES_int21_save_current_directory
; bool int21_save_current_directory(uint8_t drive, char* saved): "X:\" and what
; function 47h gives for the drive (0 for the current one, whose letter
; function 19h gives, 1 for A:, ...).
; int21_save_current_directory takes a byte in AL.
int21_save_current_directory:
    push si
    mov si, dx
    xchg ax, dx
    mov al, dl
    dec ax                      ; AL = the drive's index
    test dl, dl
    jnz .letter
    mov ah, 19h
    int 21h
.letter:
    add al, 'A'
    mov ah, ':'
    mov [si], ax
    inc si
    inc si
    mov word [si], '\'          ; and the terminator
    inc si
    mov ah, 47h
    int 21h
    pop si
    jmp carry_result
%endif

%ifdef USES_int21_change_directory
; bool int21_change_directory(const char* path)
int21_change_directory:
    xchg ax, dx
    mov ah, 3Bh
    int 21h
    jmp carry_result
%endif

cds_entry_size equ 88
dos3_cds_entry_size equ 81
%ifdef USES_int21_read_cds_entry
; bool int21_read_cds_entry(int16_t index, void* entry): the entry of drive
; index (0 for A:) in the CDS array of the List of Lists, whose entries lie
; cds_stride bytes apart, its address as offset and segment words at entry,
; and its bytes copied out to entry+5, a byte past those words; 0, and nothing
; written, when the List of Lists counts no such drive (the index taken as
; unsigned).
    section .bss
cds_stride: resw 1              ; the CDS array's, which int21_get_version sets
    section .text
int21_read_cds_entry:
    push si
    push es
    mov si, dx
    xchg ax, cx                 ; CX = the index
    mov ah, 52h
    int 21h                     ; ES:BX, the List of Lists
    mov al, [es:bx+21h]         ; the count of drive letters
    mov ah, 0
    cmp cx, ax
    sbb ax, ax                  ; 0 where the index is not below it
    jz .done
    mov ax, [cds_stride]
    mul cx
    xchg ax, cx                 ; CX = the entry's offset in the array
    mov al, [es:bx+16h]         ; the array's far pointer, byte by byte so
    mov ah, [es:bx+17h]         ; that it wraps within the segment as on
    mov dl, [es:bx+18h]         ; the 8086
    mov dh, [es:bx+19h]
    add ax, cx
    mov [si], ax
    mov [si+2], dx
    lea cx, [si+5]
    mov word [msp_r15], cds_entry_size
    push ss                     ; ES as DS again, for the copy
    pop es
    call far_peek_bytes
    mov ax, 1
.done:
    pop es
    pop si
    ret
%endif

%ifdef USES_int21_write_cds_entry
; void int21_write_cds_entry(const void* entry): an entry as the reader above
; lays it out, its bytes written back to its address.
int21_write_cds_entry:
    xchg ax, bx
    mov ax, [bx]
    mov dx, [bx+2]
    lea cx, [bx+5]
    mov word [msp_r15], cds_entry_size
    jmp far_poke_bytes
%endif

; The count of joined drives, the byte at 34h in the List of Lists.
%ifdef USES_int21_read_join_count
; uint8_t int21_read_join_count()
int21_read_join_count:
    push es
    mov ah, 52h
    int 21h
    mov al, [es:bx+34h]
    mov ah, 0
    pop es
    ret
%endif

%ifdef USES_int21_add_to_join_count
; void int21_add_to_join_count(int8_t amount): wraps as a byte.
; int21_add_to_join_count takes a byte in AL.
int21_add_to_join_count:
    push es
    xchg ax, dx
    mov ah, 52h
    int 21h
    add [es:bx+34h], dl
    pop es
    ret
%endif

%ifdef USES_int21_find_dpb
; uint32_t int21_find_dpb(int16_t index): along the DPB chain of the List of
; Lists, the block whose drive byte is index, its offset in AX and its
; segment in DX; 0:0 when the chain ends (an offset of FFFFh) or has run 32
; blocks first.
int21_find_dpb:
    push si
    push es
    xchg ax, si                 ; SI = the index
    mov ah, 52h
    int 21h                     ; ES:BX, the List of Lists: the first block's
    mov cx, 32                  ; far pointer at its start
.step:
    mov al, [es:bx]             ; a far pointer, byte by byte so that it
    mov ah, [es:bx+1]           ; wraps within the segment as on the 8086
    mov dl, [es:bx+2]
    mov dh, [es:bx+3]
    cmp ax, 0FFFFh
    je .none
    mov es, dx
    xchg ax, bx                 ; ES:BX, the block
    mov al, [es:bx]             ; its drive byte
    mov ah, 0
    cmp ax, si
    je .found
    add bx, 19h                 ; the next block's far pointer
    loop .step
.none:
    xor bx, bx
    mov es, bx
.found:
    xchg ax, bx
    mov dx, es
    pop es
    pop si
    ret
%endif

; DOS memory through ES: the offset in AX, the segment in DX.
%ifdef USES_far_peek
; uint8_t far_peek(uint16_t offset, uint16_t segment)
far_peek:
    push es
    mov es, dx
    xchg ax, bx
    mov al, [es:bx]
    pop es
    mov ah, 0
    ret
%endif

%ifdef USES_far_peek_ptr
; uint32_t far_peek_ptr(uint16_t offset, uint16_t segment): the far pointer
; stored there, its offset word in AX and its segment word in DX, read byte by
; byte so that it wraps within the segment as on the 8086.
far_peek_ptr:
    push es
    mov es, dx
    xchg ax, bx
    mov al, [es:bx]
    inc bx
    mov ah, [es:bx]
    inc bx
    mov dl, [es:bx]
    inc bx
    mov dh, [es:bx]
    pop es
    ret
%endif

%ifdef USES_far_poke
; void far_poke(uint16_t offset, uint16_t segment, uint8_t value)
; far_poke takes a byte in CL.
far_poke:
    push es
    mov es, dx
    xchg ax, bx
    mov [es:bx], cl
    pop es
    ret
%endif

; The count, the fourth argument (r15), is in the word msp_r15. Both copy by
; words unless the offset on DOS's side wraps within the copy, where a word
; would straddle the segment's end.
%if %isdef(USES_far_peek_bytes) || %isdef(USES_far_poke_bytes)
; void far_peek_bytes(uint16_t offset, uint16_t segment, void* destination,
;                     uint16_t count)
far_peek_bytes:
    push si
    push di
    push ds
    push es
    mov ds, dx
    xchg ax, si
    mov di, cx
    mov bx, si
    jmp copy_bytes

; void far_poke_bytes(uint16_t offset, uint16_t segment, const void* source,
;                     uint16_t count)
far_poke_bytes:
    push si
    push di
    push ds
    push es
    mov es, dx
    xchg ax, di
    mov si, cx
    mov bx, di
; From DS:SI to ES:DI, BX the offset on DOS's side.
copy_bytes:
    mov cx, [ss:msp_r15]        ; DS may be DOS's
    add bx, cx
    jc .by_bytes
    shr cx, 1
    rep movsw
    adc cx, cx                  ; the odd byte
.by_bytes:
    rep movsb
    pop es
    pop ds
    pop di
    pop si
    ret
%endif

; Services that others are built on.
%ifdef USES_console_format_text
%define USES_console_format
%endif
%ifdef USES_console_format
%define USES_console_print_bounded
%endif
%ifdef USES_console_print_bounded
%define USES_console_write_char
%endif

%ifdef USES_console_print_bounded
; void console_print_bounded(const char* text, uint16_t limit): the text up to
; its terminator, at most limit characters.
console_print_bounded:
    push si
    xchg ax, si
    mov cx, dx
    call put_bounded
    pop si
    ret

; At most CX characters of the text at SI, up to its terminator. Keeps DX.
put_bounded:
    jcxz .done
.next:
    lodsb
    test al, al
    jz .done
    call console_write_char
    loop .next
.done:
    ret
%endif

%ifdef USES_console_format
; void console_format(const char* format), console_format_text(const char*
; format, const char* text): one entry, the format in AX and the text in DX.
; "%s" stands for the text, "%c" for its first character.
console_format:
console_format_text:
    push si
    xchg ax, si
.next:
    mov cx, 1                   ; a character of the format: the one at BX
    mov bx, si
    lodsb
    test al, al
    jz .done
    cmp al, '%'
    jne .put
    lodsb
    mov bx, dx                  ; %c: the text's first character
    cmp al, 's'
    jne .put
    neg cx                      ; %s: all of it, FFFFh characters at most
.put:
    push si
    mov si, bx
    call put_bounded
    pop si
    jmp .next
.done:
    pop si
    ret
%endif

%ifdef USES_console_write_char
; void console_write_char(char c): "\n" goes out as CR LF. Keeps every
; register but AX.
; console_write_char takes a byte in AL.
console_write_char:
    cmp al, 10
    jne console_put
    mov al, 13
    call console_put
    mov al, 10
console_put:
    push bx
    mov bx, [console_used]
    mov [console_buffer+bx], al
    inc bx
    mov [console_used], bx
    cmp bl, console_size
    jne .kept
    call console_flush
.kept:
    pop bx
    ret
%endif

; Writes out what console_write_char has buffered, through handle 1 (function
; 40h), so that redirection works; nothing, and no DOS call, when it is empty,
; so that a command that prints nothing makes no call after its table writes.
; Keeps CX and DX.
console_flush:
    push cx
    push dx
    xor cx, cx
    xchg cx, [console_used]     ; the count, and the buffer empty again
    jcxz .done
    mov ah, 40h
    mov bx, 1
    mov dx, console_buffer
    int 21h
.done:
    pop dx
    pop cx
    ret

; The MSP430 ABI's helpers: AX op DX into AX.
%ifdef USES___mspabi_mpyi
__mspabi_mpyi:
    mul dx
    ret
%endif

%ifdef USES___mspabi_divu
__mspabi_divu:
    mov bx, dx
    xor dx, dx
    div bx
    ret
%endif

%ifdef USES___mspabi_remu
__mspabi_remu:
    mov bx, dx
    xor dx, dx
    div bx
    xchg ax, dx
    ret
%endif

%ifdef USES___mspabi_divi
__mspabi_divi:
    mov bx, dx
    cwd
    idiv bx
    ret
%endif

%ifdef USES___mspabi_remi
__mspabi_remi:
    mov bx, dx
    cwd
    idiv bx
    xchg ax, dx
    ret
%endif

; 32-bit helpers: the first operand in DX:AX (r13:r12), the second in
; msp_r15:CX (r15:r14), the result in DX:AX.
%ifdef USES___mspabi_mpyl
; The low 32 bits of the product.
__mspabi_mpyl:
    push si
    mov si, ax
    mov bx, dx
    mul word [msp_r15]          ; low(a) * high(b)
    xchg ax, bx
    mul cx                      ; high(a) * low(b)
    add bx, ax
    xchg ax, si
    mul cx                      ; low(a) * low(b)
    add dx, bx
    pop si
    ret
%endif

%ifdef USES___mspabi_divli
%define USES_divide32
%endif
%ifdef USES___mspabi_remli
%define USES_divide32
%endif
%ifdef USES___mspabi_divul
%define USES_divide32
%endif
%ifdef USES___mspabi_remul
%define USES_divide32
%endif

; Each keeps SI, DI and BP, which divide32 uses, and returns through
; divide32_restore.
%ifdef USES___mspabi_divul
__mspabi_divul:
    push si
    push di
    push bp
    mov bp, [msp_r15]
    call divide32
    jmp divide32_restore
%endif

%ifdef USES___mspabi_remul
__mspabi_remul:
    push si
    push di
    push bp
    mov bp, [msp_r15]
    call divide32
    xchg ax, si
    mov dx, di
    jmp divide32_restore
%endif

%ifdef USES___mspabi_divli
; The quotient is negative when the signs differ.
__mspabi_divli:
    push si
    push di
    push bp
    mov bx, dx
    xor bx, [msp_r15]
    push bx
    call divide32_signed
    pop bx
    jmp divide32_signed_result
%endif

%ifdef USES___mspabi_remli
; The remainder takes the dividend's sign.
__mspabi_remli:
    push si
    push di
    push bp
    push dx
    call divide32_signed
    xchg ax, si
    mov dx, di
    pop bx
    jmp divide32_signed_result
%endif

%ifdef USES_divide32
; DX:AX by BP:CX, unsigned, one quotient bit a round: the quotient in DX:AX,
; the remainder in DI:SI.
divide32:
    xor si, si
    xor di, di
    mov bx, 32
.step:
    shl ax, 1
    rcl dx, 1
    rcl si, 1
    rcl di, 1
    jc .subtract                ; a remainder of 33 bits is above the divisor
    cmp di, bp
    jb .next
    ja .subtract
    cmp si, cx
    jb .next
.subtract:
    sub si, cx
    sbb di, bp
    inc ax
.next:
    dec bx
    jnz .step
    ret

; DX:AX by msp_r15:CX, as divide32, on the magnitudes of the two.
divide32_signed:
    mov bp, [msp_r15]
    test dx, dx
    jns .dividend_done
    neg dx
    neg ax
    sbb dx, 0
.dividend_done:
    test bp, bp
    jns divide32
    neg bp
    neg cx
    sbb bp, 0
    jmp divide32

; DX:AX negated when BX is negative, then as divide32_restore.
divide32_signed_result:
    test bx, bx
    jns divide32_restore
    neg dx
    neg ax
    sbb dx, 0
; SI, DI and BP as the helper found them, and back to its caller.
divide32_restore:
    pop bp
    pop di
    pop si
    ret
%endif

; DX:AX shifted by CX (r14), one bit a round.
%ifdef USES___mspabi_slll
__mspabi_slll:
    jcxz .done
.step:
    shl ax, 1
    rcl dx, 1
    loop .step
.done:
    ret
%endif

%ifdef USES___mspabi_srll
__mspabi_srll:
    jcxz .done
.step:
    shr dx, 1
    rcr ax, 1
    loop .step
.done:
    ret
%endif

%ifdef USES___mspabi_sral
__mspabi_sral:
    jcxz .done
.step:
    sar dx, 1
    rcr ax, 1
    loop .step
.done:
    ret
%endif

; The 64-bit shifts, which llc calls where it moves a record of 8 bytes as
; one value: [msp_r15]:CX:DX:AX (r15 to r12) shifted by the word the caller
; put on the stack, a count below 64, one bit a round by the four
; instructions given, from the word the bits leave.
%macro shift64 5
%1:
    mov bx, sp
    mov bx, [bx+2]
    test bx, bx
    jz .done
.step:
    %2
    %3
    %4
    %5
    dec bx
    jnz .step
.done:
    ret
%endmacro

%ifdef USES___ashldi3
shift64 __ashldi3, {shl ax, 1}, {rcl dx, 1}, {rcl cx, 1}, {rcl word [msp_r15], 1}
%endif

%ifdef USES___lshrdi3
shift64 __lshrdi3, {shr word [msp_r15], 1}, {rcr cx, 1}, {rcr dx, 1}, {rcr ax, 1}
%endif

%ifdef USES___ashrdi3
shift64 __ashrdi3, {sar word [msp_r15], 1}, {rcr cx, 1}, {rcr dx, 1}, {rcr ax, 1}
%endif

%ifdef USES_memcpy
; void* memcpy(void* destination, const void* source, size_t count)
memcpy:
    push si
    push di
    xchg ax, di
    mov si, dx
    push di
    rep movsb
    pop ax
    pop di
    pop si
    ret
%endif

%ifdef USES_memmove
; void* memmove(void* destination, const void* source, size_t count): as
; memcpy where the destination lies at or below the source; above it, from
; the last byte down, so that each byte is read before it is overwritten.
memmove:
    push si
    push di
    xchg ax, di                 ; DI = destination
    mov si, dx                  ; SI = source
    push di                     ; the result
    cmp di, si
    jbe .copy                   ; at or below the source: upwards
    add di, cx                  ; above it: from the last byte of each
    dec di
    add si, cx
    dec si
    std                         ; downwards
.copy:
    rep movsb
    cld                         ; the direction the program keeps
    pop ax
    pop di
    pop si
    ret
%endif

%ifdef USES_memset
; void* memset(void* destination, int value, size_t count)
memset:
    push di
    mov di, ax
    xchg ax, dx
    rep stosb
    xchg ax, dx
    pop di
    ret
%endif

    section .bss
bss_end:
; Beyond that, what is written before it is read, so not cleared: the program
; name, one argument for every two characters of the text at most, and the
; null that ends argv; the buffered output.
arguments: resw 1 + tail_text_limit / 2 + 1
console_size equ 128
console_buffer: resb console_size
data_end:

    section .text
text_end:
; From the PSP to the end of the stack, the .bss aligned behind the code.
memory_paragraphs equ (100h + (text_end - start) + 3 + (data_end - bss_start) + stack_size + 15) >> 4
