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
// toolchain with src/host/dos.ld, in 8086 code but for the registers it sets.
#include "dosload.hpp"

asm(LOADSTART R"(
	call decimal		# N
	movw %bx, size
	call blanks
	call progtail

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

	call exec
	jc fail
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
1:	jmp passon

past:	movw $pastmsg, %dx
	jmp die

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
size:	.word 0
hole:	.word 0
block:	.word 0
next:	.word 0
words:	.word 0
)" CODE16END);
