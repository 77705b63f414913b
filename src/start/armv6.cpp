// Start-up code for 32-bit ARM Linux that an ARMv6 runs; not a host layer.
// It stands in for the C library's own: Debian's is Thumb-2 code for an
// ARMv7, which the ARMv6 of a Raspberry Pi 1 or Zero cannot run. Like it,
// this hands main to __libc_start_main with argc, argv, the dynamic linker's
// finisher in r0 and the top of the stack; glibc runs the program's
// initialisers itself. Position-independent: main is found relative to the
// code.
asm(R"(
	.text
	.arm
	.globl _start
	.type _start, %function
_start:
	mov fp, #0		@ the outermost frame
	mov lr, #0
	pop {r1}		@ argc
	mov r2, sp		@ argv
	push {r2}		@ the top of the stack
	push {r0}		@ the dynamic linker's finisher
	mov ip, #0
	push {ip}		@ no finisher of the program's own
	mov r3, #0		@ nor initialiser
	ldr r0, 1f
2:	add r0, pc, r0
	bl __libc_start_main
	bl abort
1:	.word main - (2b + 8)
	.size _start, . - _start

	@ Tells glibc the program was built for the current stdio.
	.section .rodata
	.globl _IO_stdin_used
	.type _IO_stdin_used, %object
	.align 2
_IO_stdin_used:
	.word 0x20001
	.size _IO_stdin_used, 4
)");
