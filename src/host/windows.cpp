// The host layer for Windows: the C runtime's handles, opened by wide names,
// so that any name Windows can hold works whatever the code page.
#include "host.hpp"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

extern "C" int __wgetmainargs(int *argc, wchar_t ***argv, wchar_t ***env, int glob, int *mode);

namespace {

// The UTF-8 name as a wide string in w; empty, which opens nothing, when it
// is not UTF-8 or does not fit.
const wchar_t *wide(const char *name, wchar_t (&w)[namemax])
{
	if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, w, namemax) <= 0)
		w[0] = L'\0';
	return w;
}

} // namespace

void args(int &argc, char **&argv)
{
	// A command line holds at most 32767 UTF-16 units, and each takes at
	// most three bytes of UTF-8.
	static char utf8[3 * 32768 + 16384];
	static char *list[16384 + 1];
	wchar_t **wargv, **env;
	int mode = 0;
	if (__wgetmainargs(&argc, &wargv, &env, 0, &mode) != 0 || argc > 16384)
		return;
	char *p = utf8;
	for (int k = 0; k < argc; k++) {
		list[k] = p;
		int room = static_cast<int>(utf8 + sizeof utf8 - p);
		int n = WideCharToMultiByte(CP_UTF8, 0, wargv[k], -1, p, room, nullptr, nullptr);
		if (n <= 0)
			return;
		p += n;
	}
	list[argc] = nullptr;
	argv = list;
}

int openin(const char *name)
{
	wchar_t w[namemax];
	return _wopen(wide(name, w), _O_RDONLY | _O_BINARY);
}

int openout(const char *name)
{
	wchar_t w[namemax];
	return _wopen(wide(name, w), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
		      _S_IREAD | _S_IWRITE);
}

// The C runtime counts in int: at most 1 GiB a call.
constexpr std::size_t most = 1u << 30;

std::ptrdiff_t readsome(int h, void *buf, std::size_t n)
{
	int k = _read(h, buf, static_cast<unsigned>(n < most ? n : most));
	return k < 0 ? -1 : k;
}

std::size_t writesome(int h, const void *buf, std::size_t n)
{
	int k = _write(h, buf, static_cast<unsigned>(n < most ? n : most));
	return k > 0 ? static_cast<std::size_t>(k) : 0;
}

// A pipe or a console has no position the runtime would refuse to set:
// only a file on a disk can seek.
seek seekin(int h, unsigned long pos)
{
	if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(h))) != FILE_TYPE_DISK)
		return seek::unseekable;
	return _lseeki64(h, static_cast<long long>(pos), SEEK_SET) >= 0 ? seek::done : seek::failed;
}

bool closeout(int h)
{
	return _close(h) == 0;
}

void closein(int h)
{
	_close(h);
}

const char eol[] = "\n";

// Straight to the console handle, which no text mode turns LF into CR LF:
// the same bytes as on Linux.
void console(const char *buf, std::size_t n)
{
	DWORD done;
	WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), buf, static_cast<DWORD>(n), &done, nullptr);
}
