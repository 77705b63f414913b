/* A .COM image: flat binary, loaded at 100h, the start-up code first. */
OUTPUT_FORMAT(binary)
ENTRY(_start)
SECTIONS
{
	psp = 0;
	. = 0x100;
	.text : { *(.start) *(.text .text.*) }
	.rodata : { *(.rodata .rodata.*) }
	.data : { *(.data .data.*) }
	.bss : { __bss_start = .; *(.bss .bss.* COMMON) __bss_end = .; }
	/DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}
