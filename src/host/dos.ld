/* A .COM image: flat binary, loaded at 100h, the start-up code first. */
OUTPUT_FORMAT(binary)
ENTRY(_start)
/* What the program needs of its 64K, which the start-up code checks: the
   image, its .bss and, below the top, the stack. The deepest chain of calls,
   main to run to the writer to a write, went 5A42h bytes deep in DOSBox;
   the rest is room for DOS and the interrupts. */
memneed = 0x7000;
stack = 0x5e00;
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
ASSERT(__bss_end + stack <= memneed, "the program and its stack take more than memneed")
