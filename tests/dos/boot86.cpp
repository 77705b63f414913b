// BOOT86.BIN, for the CPU check at start-up: a BIOS image for 8086tiny
// (tests/dos/8086tiny) that runs the .COM program appended to it, 4096 bytes
// in, as DOS would: at 1000:0100, every segment register on its PSP, the
// stack at FFFEh over a word 0, an empty command tail. It stands in for
// DOS's int 21h print (09h) and exit (4Ch), and int 20h; when the program
// ends it prints "errorlevel N" and stops the emulator. Any other DOS call
// prints "int 21h AH=N" and stops it. No DOS and no disk: 8086tiny loads
// the image at F000:0100 and starts it there, and reads its decoding tables
// from it first. Built by the DOS toolchain with src/host/dos.ld, in 8086 code.
#include "8086tiny/tables.hpp"
#include "code16.hpp"

asm(CODE16 R"(
	.byte 0xeb, start - 1f	# a short jump over the tables' offsets
1:	.word t0, t1, t2, t3, t4, t5, t6, t7, t8, t9
	.word t10, t11, t12, t13, t14, t15, t16, t17, t18, t19
start:	cli
	cld
	xorw %ax, %ax		# every interrupt returns at once but these
	movw %ax, %es
	xorw %di, %di
	movw $256, %cx
1:	movw $ignore, %ax
	stosw
	movw %cs, %ax
	stosw
	loop 1b
	movw $exit, %es:0x80
	movw $dos, %es:0x84

	movw $0x1000, %ax
	movw %ax, %es
	pushw %cs
	popw %ds
	movw $com, %si
	movw $0x100, %di
	xorw %cx, %cx
	subw $com, %cx		# all from there to the end of the segment
	rep movsb
	movw $0x20cd, %es:0	# int 20h, where a ret ends the program
	movw $0xa000, %es:2	# the segment past its memory
	movw $0x0d00, %es:0x80
	movw %es, %ax
	movw %ax, %ds
	movw %ax, %ss
	movw $0xfffe, %sp
	movw %sp, %bx
	movw $0, (%bx)
	xorw %ax, %ax
	xorw %bx, %bx
	ljmp $0x1000, $0x100

ignore:	iret

# dos: int 21h.
dos:	cmpb $0x09, %ah
	je print
	cmpb $0x4c, %ah
	je quit
	pushw %cs
	popw %ds
	movb %ah, %bl
	movw $other, %si
	call say
	movb %bl, %al
	call decimal
	movw $crlf, %si
	call say
	jmp stop

# print: the text at ds:dx up to a $.
print:	pushw %si
	pushw %ax
	movw %dx, %si
1:	lodsb
	cmpb $'$', %al
	je 2f
	.byte 0x0f, 0x00	# 8086tiny's own: al to standard output
	jmp 1b
2:	popw %ax
	popw %si
	iret

exit:	xorb %al, %al
quit:	pushw %cs
	popw %ds
	movb %al, %bl
	movw $level, %si
	call say
	movb %bl, %al
	call decimal
	movw $crlf, %si
	call say
stop:	ljmp $0, $0		# where 8086tiny ends

# say: the text at si up to a null.
say:	lodsb
	testb %al, %al
	jz 1f
	.byte 0x0f, 0x00
	jmp say
1:	ret

# decimal: al in decimal.
decimal: movb $10, %cl
	xorw %bx, %bx
1:	xorb %ah, %ah
	divb %cl
	movb %ah, %dl
	pushw %dx
	incw %bx
	testb %al, %al
	jnz 1b
2:	popw %ax
	addb $'0', %al
	.byte 0x0f, 0x00
	decw %bx
	jnz 2b
	ret

level:	.asciz "errorlevel "
other:	.asciz "int 21h AH="
crlf:	.asciz "\r\n"
)" TABLES R"(
	.org 0x1000
com:
)" CODE16END);
