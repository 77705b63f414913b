// LOWMEM.COM N PROG TAIL, for the DOS tests: runs the .COM program PROG with
// the command tail TAIL in a memory block of N paragraphs, N from 200 to
// 4096, all of its 64K, and ends with its errorlevel. The memory just past
// the block, up to the program's first stack at the end of its 64K, holds a
// pattern while it runs: if the program wrote there, this prints "Wrote past
// its memory" and ends with errorlevel 1; if a DOS call of its own fails or
// DOS lays out the memory otherwise, "LOWMEM failed" and 1. PROG starts with
// the high halves of the 386's 32-bit registers set, as FAULT.COM starts it:
// DOS gives a program no promise about them.
//
// DOS gives a .COM program the largest free block and its copy of the
// environment the first that fits; so this makes, one just past the other,
// a hole of 128 paragraphs for the environment, a spacer as big that keeps
// the hole from joining the next block, the block of N and one of all the
// rest, and then frees the hole and the block of N. Built by the DOS
// toolchain with src/dos.ld, in 8086 code but for the registers it sets.
#include "highhalves.hpp"

asm(R"(
	.pushsection .start, "ax"
	.code16
	.arch i8086
	.globl _start
_start:
	movw $0x1000, %sp
	movb $0x4a, %ah		# keep 4K of the block DOS gave this
	movw $0x100, %bx
	int $0x21
	jc fail
	movw $0x81, %si
	call blanks
	xorw %bx, %bx
1:	lodsb			# N, in decimal
	subb $0x30, %al
	cmpb $9, %al
	ja 2f
	cbw
	shlw %bx
	addw %bx, %ax
	shlw %bx
	shlw %bx
	addw %ax, %bx
	jmp 1b
2:	movw %bx, size
	decw %si
	call blanks
	movw %si, name
3:	lodsb			# PROG ends at a blank or the CR
	cmpb $0x20, %al
	je 4f
	cmpb $0x09, %al
	je 4f
	cmpb $0x0d, %al
	jne 3b
4:	decw %si
	movw %si, %bx
	movw $tail+1, %di	# the rest, with its blank first, is the tail
5:	lodsb
	stosb
	cmpb $0x0d, %al
	jne 5b
	movw %di, %ax
	subw $tail+2, %ax
	movb %al, tail
	movb $0, (%bx)

	movw $0x80, %bx
	call alloc
	movw %ax, hole
	movw $0x80, %bx		# the spacer, as big
	call alloc
	movw size, %bx
	call alloc
	movw %ax, block
	movw $0xffff, %bx	# fails, and tells the largest there is
	movb $0x48, %ah
	int $0x21
	call alloc
	movw %ax, %es
	xorw %ax, %ax		# none past a block of all 64K or all but one
	cmpw $0xfff, size	# paragraph, where the next block's header sits
	jae 1f
	movw size, %ax		# the words from there to FFFAh of the block's
	incw %ax		# segment: DOSBox itself puts the program's
	movb $4, %cl		# first stack, of three words, above it
	shlw %cl, %ax
	negw %ax
	subw $6, %ax
	shrw %ax
1:	movw %ax, words
	movw %ax, %cx
	movw $0xa55a, %ax
	xorw %di, %di
	rep stosw
	movw hole, %es
	movb $0x49, %ah
	int $0x21
	jc fail
	movw block, %es
	movb $0x49, %ah
	int $0x21
	jc fail
	pushw %cs
	popw %es

	movw %cs, %ax
	movw %ax, params+4
	movw %ax, params+8
	movw %ax, params+12
	movw %sp, savesp
	movw name, %dx
	movw $params, %bx
	movw $0x4b00, %ax
)" HIGHHALVES R"(
	int $0x21
	movw %cs, %bx		# DOS 2 keeps no register over an EXEC
	movw %bx, %ss
	movw %cs:savesp, %sp
	movw %bx, %ds
	movw %bx, %es
	jc fail
	movb $0x4d, %ah
	int $0x21
	movb %al, status
	movw block, %ax
	addw size, %ax
	incw %ax
	movw %ax, %es
	xorw %di, %di
	movw words, %cx
	movw $0xa55a, %ax
	jcxz 1f
	repe scasw
	jne past
1:	movb status, %al
	movb $0x4c, %ah
	int $0x21

past:	movw $pastmsg, %dx
	jmp 6f
fail:	movw $failmsg, %dx
6:	pushw %cs
	popw %ds
	movb $0x09, %ah
	int $0x21
	movw $0x4c01, %ax
	int $0x21

# blanks: moves si past spaces and tabs.
blanks:	lodsb
	cmpb $0x20, %al
	je blanks
	cmpb $0x09, %al
	je blanks
	decw %si
	ret

# alloc: ax, a new block of bx paragraphs just past the last one made; to
# fail if there is none or it lies elsewhere.
alloc:	movb $0x48, %ah
	int $0x21
	jc fail
	cmpw $0, next
	je 1f
	cmpw next, %ax
	jne fail
1:	movw %ax, %dx
	addw %bx, %dx
	incw %dx
	movw %dx, next
	ret

pastmsg: .ascii "Wrote past its memory\r\n$"
failmsg: .ascii "LOWMEM failed\r\n$"
params:	.word 0, tail, 0, 0x5c, 0, 0x6c, 0
size:	.word 0
name:	.word 0
hole:	.word 0
block:	.word 0
next:	.word 0
words:	.word 0
savesp:	.word 0
status:	.byte 0
tail:	.space 128
	.arch default
	.code16gcc
	.popsection
)");
