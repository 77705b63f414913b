#pragma once

// What the DOS loaders share: the start, the command line PROG TAIL after
// their own words, the EXEC of PROG and the ends. LOADSTART begins a loader
// at _start: it keeps 4K of the block DOS gave it, the stack at its top, and
// leaves si past the blanks at the start of the command tail. The routines
// and data below follow the loader's own code, in .start's subsection 1; the
// loader defines failmsg, what fail prints, ended by a $.
#include "code16.hpp"
#include "highhalves.hpp"

#define LOADSTART                                                                                  \
	CODE16 "movw $0x1000, %sp\n"                                                               \
	       "movb $0x4a, %ah\n" /* keep 4K of the block DOS gave this */                        \
	       "movw $0x100, %bx\n"                                                                \
	       "int $0x21\n"                                                                       \
	       "jc fail\n"                                                                         \
	       "movw $0x81, %si\n"                                                                 \
	       "call blanks\n"

asm(R"(
	.pushsection .start, 1, "ax"
	.code16
	.arch i8086
# fail: prints failmsg and ends with errorlevel 1; die, the same with dx.
fail:	movw $failmsg, %dx
die:	pushw %cs
	popw %ds
	movb $0x09, %ah
	int $0x21
	movw $0x4c01, %ax
	int $0x21

# passon: ends with the errorlevel of the program EXEC ran.
passon:	movb $0x4d, %ah
	int $0x21
	movb $0x4c, %ah
	int $0x21

# blanks: moves si past spaces and tabs.
blanks:	lodsb
	cmpb $0x20, %al
	je blanks
	cmpb $0x09, %al
	je blanks
	decw %si
	ret

# decimal: bx, the decimal number at si (0 if none), si past it.
decimal: xorw %bx, %bx
1:	lodsb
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
2:	decw %si
	ret

# progtail: PROG at si, up to a blank or the CR, into prog as a name, and
# the rest, its blank first, into tail as a command tail.
progtail: movw %si, prog
1:	lodsb
	cmpb $0x20, %al
	je 2f
	cmpb $0x09, %al
	je 2f
	cmpb $0x0d, %al
	jne 1b
2:	decw %si
	movw %si, %bx
	movw $tail+1, %di
3:	lodsb
	stosb
	cmpb $0x0d, %al
	jne 3b
	movw %di, %ax
	subw $tail+2, %ax
	movb %al, tail
	movb $0, (%bx)
	ret

# exec: runs prog with tail, the high halves of the 32-bit registers set;
# the carry and ax as DOS gave them, every segment register on cs again.
exec:	movw %cs, %ax
	movw %ax, %es
	movw %ax, params+4
	movw %ax, params+8
	movw %ax, params+12
	movw %sp, savesp
	movw prog, %dx
	movw $params, %bx
	movw $0x4b00, %ax
)" HIGHHALVES R"(
	int $0x21
	movw %cs, %bx		# DOS 2 keeps no register over an EXEC
	movw %bx, %ss
	movw %cs:savesp, %sp
	movw %bx, %ds
	movw %bx, %es
	ret

params:	.word 0, tail, 0, 0x5c, 0, 0x6c, 0
prog:	.word 0
savesp:	.word 0
tail:	.space 128
)" CODE16END);
