/* A .COM program: one flat image that DOS loads at 100h of the PSP's segment,
   code first, static data behind it, zeroed data beyond the file's end. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(com_entry)

psp_command_tail = 0x80;

SECTIONS
{
    . = 0x100;
    .text : {
        com_entry = .;
        KEEP(*(.startup))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    /* Static constructors would need a runtime that runs them. */
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(SIZEOF(.init_array) == 0, "static constructors are not supported")
/* DOS puts the stack at the top of the segment: leave it 4 KiB. */
ASSERT(__bss_end <= 0xF000, "the program leaves too little room for the stack")
