// FAULT.COM RULES PROG TAIL, for the DOS tests: runs the .COM program PROG
// with the command tail TAIL, its file calls failing or falling short as
// RULES say, and ends with its errorlevel.
//
//   RULES is RULE[,RULE...]; RULE is CALL@N=ERR or CALL%K=ERR
//
// CALL is read, write or close (int 21h 3Fh, 40h, 3Eh); a rule counts only
// the calls on the program's own files, not on handles 0 to 2, unless CALL
// ends in +. @N is the Nth call alone, %K the first and every Kth after it.
// ERR is a DOS error code in hex, 5 access denied, 6 invalid handle, 1D
// write fault, 1E read fault: a read or write then does nothing and fails
// with it, the carry set; a close is done and then fails with it. ERR short
// makes a read or write move half of what it was asked, rounded up. Of the
// rules that hit a call, the first is taken.
//
// PROG starts with the high halves of the 386's 32-bit registers set: DOS
// gives a program no promise about them. A rule it cannot read, or a DOS
// call of its own that fails, prints "FAULT failed" and ends with
// errorlevel 1. Built by the DOS toolchain with src/host/dos.ld.
#include "dosload.hpp"

asm(LOADSTART R"(
	movw $rules, %di

rule:	cmpw $rulesend, %di	# one rule at si into the entry at di
	jae fail
	movw $names, %bx
name:	movb (%bx), %cl		# the call's function, 0 past the last
	incw %bx
	testb %cl, %cl
	jz fail
	movw %si, %dx
1:	movb (%bx), %ah
	incw %bx
	testb %ah, %ah
	jz 3f
	lodsb
	orb $0x20, %al
	cmpb %ah, %al
	je 1b
	movw %dx, %si		# not this one: the next name
2:	movb (%bx), %ah
	incw %bx
	testb %ah, %ah
	jnz 2b
	jmp name
3:	movb %cl, (%di)
	movb $0, 1(%di)
	movw $0, 6(%di)
	cmpb $'+', (%si)
	jne 1f
	incb 1(%di)
	incw %si
1:	movw $0, 4(%di)
	lodsb
	cmpb $'@', %al
	je 2f
	cmpb $'%', %al
	jne fail
	call number
	movw %ax, 4(%di)
	movw $1, %ax
	jmp 3f
2:	call number
3:	movw %ax, 2(%di)
	lodsb
	cmpb $'=', %al
	jne fail
	movb (%si), %al
	orb $0x20, %al
	cmpb $'s', %al
	je 4f
	call hex
	movb %al, 8(%di)
	jmp 6f
4:	movw $short, %bx	# short, which a close cannot be
	cmpb $0x3e, (%di)
	je fail
5:	movb (%bx), %ah
	incw %bx
	testb %ah, %ah
	jz 6f
	lodsb
	orb $0x20, %al
	cmpb %ah, %al
	je 5b
	jmp fail
6:	addw $entry, %di
	lodsb
	cmpb $',', %al
	je rule
	decw %si
	movw %di, last

	call blanks
	call progtail

	movw $0x3521, %ax
	int $0x21
	movw %bx, old
	movw %es, old+2
	movw $0x2521, %ax
	movw $hook, %dx
	int $0x21

	call exec
	pushf
	pushw %ds
	ldsw old, %dx
	movw $0x2521, %ax
	int $0x21
	popw %ds
	popf
	jc fail
	jmp passon

# number: ax, the decimal number at si, from 1; fails if there is none.
number:	movw %si, %dx
	call decimal
	cmpw %dx, %si
	je fail
	movw %bx, %ax
	testw %ax, %ax
	jz fail
	ret

# hex: al, the hexadecimal number at si, from 1 to FF; fails if there is none.
hex:	xorw %bx, %bx
	movw %si, %dx
1:	lodsb
	orb $0x20, %al
	subb $0x30, %al
	cmpb $9, %al
	jbe 2f
	subb $0x31, %al
	cmpb $5, %al
	ja 3f
	addb $10, %al
2:	movb $4, %cl
	shlw %cl, %bx
	orb %al, %bl
	cmpw $0xff, %bx
	ja fail
	jmp 1b
3:	decw %si
	cmpw %dx, %si
	je fail
	movw %bx, %ax
	testb %al, %al
	jz fail
	ret

# hook: int 21h for the program. Each read, write or close is counted by
# every rule of its kind whose handles it is on; the first rule that hits it
# fails it or makes it short, and every other call goes to DOS as it came.
hook:	cmpb $0x3f, %ah
	je 1f
	cmpb $0x40, %ah
	je 1f
	cmpb $0x3e, %ah
	je 1f
	ljmp *%cs:old
1:	pushw %ds
	pushw %si
	pushw %di
	pushw %dx
	pushw %ax
	pushw %cs
	popw %ds
	xorw %di, %di		# the rule that hits, none yet
	movw $rules, %si
2:	cmpw last, %si
	jae 5f
	cmpb (%si), %ah
	jne 4f
	cmpw $2, %bx
	ja 3f
	cmpb $0, 1(%si)
	je 4f
3:	incw 6(%si)
	testw %di, %di
	jnz 4f
	movw 6(%si), %ax
	subw 2(%si), %ax
	jb 4f
	cmpw $0, 4(%si)
	jne 6f
	testw %ax, %ax
	jnz 4f
	movw %si, %di
	jmp 4f
6:	xorw %dx, %dx
	divw 4(%si)
	testw %dx, %dx
	jnz 4f
	movw %si, %di
4:	popw %ax
	pushw %ax
	addw $entry, %si
	jmp 2b
5:	testw %di, %di
	jz 6f
	movb 8(%di), %al
	movb %al, what
6:	popw %ax
	popw %dx
	popw %di
	popw %si
	popw %ds
	jnz 1f
	ljmp *%cs:old
1:	cmpb $0, %cs:what
	jne 2f
	pushw %cx		# short: half, rounded up
	shrw %cx
	adcw $0, %cx
	pushf
	lcall *%cs:old
	popw %cx
	pushw %bp		# the carry DOS gave, in the flags the int saved
	movw %sp, %bp
	jc 3f
	andw $0xfffe, 6(%bp)
	popw %bp
	iret
2:	cmpb $0x3e, %ah		# a failure; a close is done first
	jne 4f
	pushf
	lcall *%cs:old
4:	movb %cs:what, %al
	xorb %ah, %ah
	pushw %bp
	movw %sp, %bp
3:	orw $1, 6(%bp)
	popw %bp
	iret

names:	.byte 0x3f
	.asciz "read"
	.byte 0x40
	.asciz "write"
	.byte 0x3e
	.asciz "close"
	.byte 0
short:	.asciz "short"
failmsg: .ascii "FAULT failed\r\n$"
	.set entry, 10		# function, all handles, first, every, count, error
rules:	.space 8 * entry
rulesend:
last:	.word 0
old:	.word 0, 0
what:	.byte 0
)" CODE16END);
