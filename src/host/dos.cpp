// The host layer for MS-DOS: int 21h, and the .COM program's start-up code.
// It uses the services of int 21h alone, with no C library at all.
#include "host.hpp"

#include <cstdint>

// DOS loads the image at 100h and jumps there, every segment register on the
// program's own 64K; main's status becomes the errorlevel. Until the CPU is
// known to be a 386 the code is the 8086's; a refusal prints its line with
// DOS's own call and ends with errorlevel 255 before anything else is done.
asm(R"(
	.pushsection .start, "ax"
	.code16
	.arch i8086
	.globl _start
_start:
	movw psp+2, %ax		# the segment just past what DOS gave
	movw %cs, %bx
	subw %bx, %ax
	cmpw $0x1000, %ax
	jae 1f			# all 64K: the stack stays where DOS put it
	movb $4, %cl
	shlw %cl, %ax
	movw %ax, %sp		# else it starts at the top of what there is
1:	pushf			# flags bits 12-15: always set on an 8086, always
	popw %bx		# clear on a 286 in real mode, free on a 386
	movw %bx, %ax
	andw $0x0fff, %ax
	pushw %ax
	popf
	pushf
	popw %ax
	testw $0xf000, %ax
	jnz 2f
	orw $0xf000, %ax
	pushw %ax
	popf
	pushf
	popw %ax
	pushw %bx
	popf
	testw $0xf000, %ax
	jz 2f
	movw $nomem, %dx
	cmpw $memneed, %sp
	jae 4f
	jmp 3f
2:	movw $no386, %dx
3:	movb $0x09, %ah
	int $0x21
	movw $0x4cff, %ax
	int $0x21
no386:	.ascii "Needs a 386\r\n$"
nomem:	.ascii "Not enough memory\r\n$"
	.arch default
	.code16gcc
4:	movzwl %sp, %esp	# the code addresses the stack through all of esp
	cld
	movw $__bss_start, %di	# DOS leaves the last program's bytes in memory
	movw $__bss_end, %cx
	subw %di, %cx
	xorb %al, %al
	rep stosb
	pushl $0
	pushl $0
	calll main
	movb $0x4c, %ah
	int $0x21
	.popsection
)");

namespace {

// What a DOS service left in ax and dx, and whether it failed.
struct reply {
	unsigned ax, dx;
	bool failed;
};

// Calls the DOS service ax with bx, cx and dx.
reply dos(unsigned ax, unsigned bx, unsigned cx, unsigned dx)
{
	bool cf;
	asm volatile("int $0x21" : "+a"(ax), "+d"(dx), "=@ccc"(cf) : "b"(bx), "c"(cx) : "memory");
	return {ax & 0xffff, dx & 0xffff, cf};
}

// Where p points in the program's one segment, as DOS takes it in a register.
unsigned at(const void *p)
{
	return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p));
}

// A handle from a service that gives one, or -1.
int handle(reply r)
{
	return r.failed ? -1 : static_cast<int>(r.ax);
}

} // namespace

// The program segment prefix, which DOS puts before the image (dos.ld).
extern "C" const volatile unsigned char psp[256];

// The compiler may call these for copies and fills of its own.
extern "C" void *memcpy(void *to, const void *from, std::size_t n)
{
	void *d = to;
	asm volatile("rep movsb" : "+D"(d), "+S"(from), "+c"(n) : : "memory");
	return to;
}

extern "C" void *memset(void *to, int c, std::size_t n)
{
	void *d = to;
	asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
	return to;
}

// The command tail in the program segment prefix at 80h: a length, the text
// and a CR, with no quoting; arguments are split at spaces and tabs.
void args(int &argc, char **&argv)
{
	static char line[128];
	static char *list[66];
	const volatile unsigned char *tail = psp + 0x80;
	unsigned n = tail[0] < 127 ? tail[0] : 127;
	for (unsigned k = 0; k < n; k++)
		line[k] = static_cast<char>(tail[1 + k]);
	line[n] = '\0';
	list[0] = line + 127; // the program's name, empty
	argc = 1;
	for (char *p = line; *p != '\0';) {
		if (*p == ' ' || *p == '\t' || *p == '\r') {
			*p++ = '\0';
			continue;
		}
		list[argc++] = p;
		while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r')
			p++;
	}
	list[argc] = nullptr;
	argv = list;
}

int openin(const char *name)
{
	return handle(dos(0x3d00, 0, 0, at(name))); // read only: a read-only file opens too
}

// A plain file, marked as changed since the last backup as DOS marks every
// file it writes; not every DOS does so unasked.
int openout(const char *name)
{
	return handle(dos(0x3c00, 0, 0x20, at(name)));
}

// A DOS call moves at most 64K less one byte; 32K keeps to whole sectors.
constexpr std::size_t most = 0x8000;

std::ptrdiff_t readsome(int h, void *buf, std::size_t n)
{
	reply r = dos(0x3f00, static_cast<unsigned>(h), n < most ? n : most, at(buf));
	return r.failed ? -1 : static_cast<std::ptrdiff_t>(r.ax);
}

// A full disk shows only as a short count, with no error; a count of zero
// would cut the file short, so none is asked for.
std::size_t writesome(int h, const void *buf, std::size_t n)
{
	if (n == 0)
		return 0;
	reply r = dos(0x4000, static_cast<unsigned>(h), n < most ? n : most, at(buf));
	return r.failed ? 0 : r.ax;
}

// A device, CON or AUX, takes any seek and stays where it is: its handle's
// device information, bit 7, tells it from a file.
seek seekin(int h, unsigned long pos)
{
	reply d = dos(0x4400, static_cast<unsigned>(h), 0, 0);
	if (!d.failed && (d.dx & 0x80) != 0)
		return seek::unseekable;
	reply r = dos(0x4200, static_cast<unsigned>(h), static_cast<unsigned>(pos >> 16),
		      static_cast<unsigned>(pos & 0xffff));
	// DOS answers with where the file now stands: elsewhere, it did not move.
	bool there = !r.failed && r.ax == (pos & 0xffff) && r.dx == pos >> 16;
	return there ? seek::done : seek::failed;
}

bool closeout(int h)
{
	return !dos(0x3e00, static_cast<unsigned>(h), 0, 0).failed;
}

void closein(int h)
{
	dos(0x3e00, static_cast<unsigned>(h), 0, 0);
}

// Every DOS program ends its console lines with CR LF: a bare LF steps down
// without going back to the first column.
const char eol[] = "\r\n";

void console(const char *buf, std::size_t n)
{
	writeout(1, buf, n);
}
