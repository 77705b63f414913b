// What the core, the run and the writer, asks of the host it runs on.
#pragma once

// Each host has a layer of its own behind this header, in host/, one of them
// linked beside the core: posix.cpp (Linux and any POSIX system), windows.cpp
// (the C runtime's handles, by wide names), dos.cpp (int 21h, with the .COM
// start-up) and wasm.cpp (imports from the JavaScript in web/host.mjs). The
// run and the writer use nothing else: no heap, no exceptions, no C library,
// so that they build freestanding for DOS and WebAssembly.

#include <cstddef>

// Room for a file name and its null, as the host's build sets it.
constexpr std::size_t namemax = DBPIX_NAMEMAX;

// Makes argc and argv the command line as this host gives it, each argument
// a null-terminated string; names in UTF-8 where the host has wider ones.
void args(int &argc, char **&argv);

// A handle on an open file, or -1 when an open failed.
int openin(const char *name);  // reads name; -1 for a folder too
int openout(const char *name); // creates name, or empties it

// Reads up to n bytes from h into buf; how many, 0 only at the end of the
// file, -1 when the read failed.
std::ptrdiff_t readsome(int h, void *buf, std::size_t n);
// Writes up to n bytes at buf to h; how many, 0 only when writing failed.
std::size_t writesome(int h, const void *buf, std::size_t n);
// How a seek went: done; not possible on this kind of file, a pipe or a
// device, which can still be read forward; or failed.
enum class seek { done, unseekable, failed };
// Sets h at pos bytes from the start of its file.
seek seekin(int h, unsigned long pos);
// Closes h; false when what was written to it may not have reached the file.
bool closeout(int h);
void closein(int h);

// The console's line break on this host, and a write of n bytes at buf to
// the console, in one call where the host can.
extern const char eol[];
void console(const char *buf, std::size_t n);

// Built on the calls above, the same on every host.

// Fills buf with n bytes from h, fewer only at the end of the file; returns
// how many, or -1 when a read failed, whatever came before it.
inline std::ptrdiff_t readin(int h, void *buf, std::size_t n)
{
	std::size_t got = 0;
	while (got < n) {
		std::ptrdiff_t k = readsome(h, static_cast<char *>(buf) + got, n - got);
		if (k < 0)
			return -1;
		if (k == 0)
			break;
		got += static_cast<std::size_t>(k);
	}
	return static_cast<std::ptrdiff_t>(got);
}

// Writes all n bytes at buf to h; false when not all reached the file.
inline bool writeout(int h, const void *buf, std::size_t n)
{
	std::size_t done = 0, k;
	while (done < n && (k = writesome(h, static_cast<const char *>(buf) + done, n - done)) > 0)
		done += k;
	return done == n;
}
