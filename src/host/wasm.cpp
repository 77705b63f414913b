// The host layer for WebAssembly: each call an import from web/host.mjs.
// That JavaScript runs the module over node:fs or over files in memory.
// Names and arguments cross as UTF-8 bytes in the module's memory; a handle
// is whatever number the JavaScript side gives, -1 for none.
#include "host.hpp"

// The imports, all of module "host"; pointers are offsets in the memory.
#define IMPORT(name) __attribute__((import_module("host"), import_name(#name)))
extern "C" {
IMPORT(argc) int host_argc();
IMPORT(arg) std::size_t host_arg(int k, char *buf, std::size_t n);
IMPORT(openin) int host_openin(const char *name, std::size_t n);
IMPORT(openout) int host_openout(const char *name, std::size_t n);
IMPORT(read) std::ptrdiff_t host_read(int h, void *buf, std::size_t n);
IMPORT(write) std::size_t host_write(int h, const void *buf, std::size_t n);
IMPORT(seek) int host_seek(int h, unsigned long pos);
IMPORT(closeout) int host_closeout(int h);
IMPORT(closein) void host_closein(int h);
IMPORT(console) void host_console(const char *buf, std::size_t n);
}

namespace {

// The length of the null-terminated s.
std::size_t len(const char *s)
{
	std::size_t n = 0;
	while (s[n] != '\0')
		n++;
	return n;
}

} // namespace

// The run needs no more than the program's name and two arguments to tell a
// command line it takes from one it refuses, and no argument longer than a
// name: four are kept, each cut to namemax bytes, which no name fits.
void args(int &argc, char **&argv)
{
	constexpr int kept = 4;
	static char text[kept][namemax + 1];
	static char *list[kept + 1];
	int n = host_argc();
	argc = n < kept ? n : kept;
	for (int k = 0; k < argc; k++) {
		std::size_t m = host_arg(k, text[k], namemax);
		text[k][m < namemax ? m : namemax] = '\0';
		list[k] = text[k];
	}
	list[argc] = nullptr;
	argv = list;
}

int openin(const char *name)
{
	return host_openin(name, len(name));
}

int openout(const char *name)
{
	return host_openout(name, len(name));
}

std::ptrdiff_t readsome(int h, void *buf, std::size_t n)
{
	return host_read(h, buf, n);
}

std::size_t writesome(int h, const void *buf, std::size_t n)
{
	return host_write(h, buf, n);
}

// The JavaScript side answers 0, 1 or 2, in the order of seek.
seek seekin(int h, unsigned long pos)
{
	switch (host_seek(h, pos)) {
	case 0:
		return seek::done;
	case 1:
		return seek::unseekable;
	default:
		return seek::failed;
	}
}

bool closeout(int h)
{
	return host_closeout(h) != 0;
}

void closein(int h)
{
	host_closein(h);
}

const char eol[] = "\n";

void console(const char *buf, std::size_t n)
{
	host_console(buf, n);
}
