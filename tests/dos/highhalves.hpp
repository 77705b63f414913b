#pragma once

// For the DOS loaders: 386 code that sets the high halves of the 32-bit
// registers, their low halves kept, before an EXEC, since DOS gives a
// program no promise about them and a 386 keeps them over it.
#define HIGHHALVES                                                                                 \
	".arch i386\n"                                                                             \
	"cli\n" /* no interrupt while sp is not the stack's */                                     \
	"rorl $16, %esp\n"                                                                         \
	"movw $0x8bad, %sp\n"                                                                      \
	"rorl $16, %esp\n"                                                                         \
	"sti\n"                                                                                    \
	"rorl $16, %eax\n"                                                                         \
	"movw $0xdead, %ax\n"                                                                      \
	"rorl $16, %eax\n"                                                                         \
	"rorl $16, %ebx\n"                                                                         \
	"movw $0xbeef, %bx\n"                                                                      \
	"rorl $16, %ebx\n"                                                                         \
	"rorl $16, %ecx\n"                                                                         \
	"movw $0xfeed, %cx\n"                                                                      \
	"rorl $16, %ecx\n"                                                                         \
	"rorl $16, %edx\n"                                                                         \
	"movw $0xface, %dx\n"                                                                      \
	"rorl $16, %edx\n"                                                                         \
	"rorl $16, %esi\n"                                                                         \
	"movw $0xc0de, %si\n"                                                                      \
	"rorl $16, %esi\n"                                                                         \
	"rorl $16, %edi\n"                                                                         \
	"movw $0xcafe, %di\n"                                                                      \
	"rorl $16, %edi\n"                                                                         \
	"rorl $16, %ebp\n"                                                                         \
	"movw $0xf00d, %bp\n"                                                                      \
	"rorl $16, %ebp\n"                                                                         \
	".arch i8086\n"
