#pragma once

// For the DOS test programs: their code comes first in the image, in 8086
// code, at _start; CODE16END goes back to what g++ writes for -m16.
#define CODE16                                                                                     \
	".pushsection .start, \"ax\"\n"                                                            \
	".code16\n"                                                                                \
	".arch i8086\n"                                                                            \
	".globl _start\n"                                                                          \
	"_start:\n"
#define CODE16END                                                                                  \
	".arch default\n"                                                                          \
	".code16gcc\n"                                                                             \
	".popsection\n"
