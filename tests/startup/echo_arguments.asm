; A program for the DOS runtime that prints each argument its startup split
; from the command tail, as "[argument]" on a line of its own, and exits 0.
%define USES_console_write_char

; int echo_arguments(int argc, const char* const* argv): AX = argc, DX = argv.
echo_arguments:
    push si
    push di
    mov si, dx
    mov di, ax
.argument:
    add si, 2                   ; past argv[0], then the argument just printed
    dec di
    jz .done
    mov al, '['
    call console_write_char
    push si
    mov si, [si]
.character:
    lodsb
    test al, al
    jz .end
    call console_write_char
    jmp .character
.end:
    pop si
    mov al, ']'
    call console_write_char
    mov al, 10
    call console_write_char
    jmp .argument
.done:
    xor ax, ax
    pop di
    pop si
    ret
