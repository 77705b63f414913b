// Windows: the C runtime's file handles, opened by their wide names, so that
// any name Windows can hold works whatever the code page.
#include "host.hpp"

#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <windows.h>

extern "C" int __wgetmainargs(int *argc, wchar_t ***argv, wchar_t ***env, int glob, int *mode);

namespace {

// name, UTF-8, as a wide string; empty, which opens nothing, when it is not
// UTF-8.
std::wstring wide(const char *name)
{
	int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
	std::wstring w(n > 0 ? static_cast<std::size_t>(n) : 1, L'\0');
	if (n > 0)
		MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, w.data(), n);
	return w;
}

// The wide argument w in UTF-8.
std::string narrow(const wchar_t *w)
{
	int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
	std::string s(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
	if (n > 0)
		WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
	return s;
}

} // namespace

void args(int &argc, char **&argv)
{
	static std::vector<std::string> utf8;
	static std::vector<char *> ptrs;
	wchar_t **wargv, **env;
	int mode = 0;
	if (__wgetmainargs(&argc, &wargv, &env, 0, &mode) != 0)
		return;
	for (int k = 0; k < argc; k++)
		utf8.push_back(narrow(wargv[k]));
	for (auto &s : utf8)
		ptrs.push_back(s.data());
	ptrs.push_back(nullptr);
	argv = ptrs.data();
}

int openin(const char *name)
{
	return _wopen(wide(name).c_str(), _O_RDONLY | _O_BINARY);
}

int openout(const char *name)
{
	return _wopen(wide(name).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
		      _S_IREAD | _S_IWRITE);
}

std::size_t readin(int h, void *buf, std::size_t n)
{
	std::size_t got = 0;
	while (got < n) {
		int k = _read(h, static_cast<char *>(buf) + got, static_cast<unsigned>(n - got));
		if (k <= 0)
			break;
		got += static_cast<std::size_t>(k);
	}
	return got;
}

void seekin(int h, unsigned long pos)
{
	_lseeki64(h, static_cast<long long>(pos), SEEK_SET);
}

bool writeout(int h, const void *buf, std::size_t n)
{
	while (n > 0) {
		int k = _write(h, buf, static_cast<unsigned>(n));
		if (k <= 0)
			return false;
		buf = static_cast<const char *>(buf) + k;
		n -= static_cast<std::size_t>(k);
	}
	return true;
}

bool closeout(int h)
{
	return _close(h) == 0;
}

void closein(int h)
{
	_close(h);
}

// Straight to the console handle, which no text mode turns LF into CR LF:
// the same bytes as on Linux.
void say(const char *line)
{
	char buf[saymax + 1];
	std::size_t n = strnlen(line, saymax);
	std::memcpy(buf, line, n);
	buf[n] = '\n';
	DWORD done;
	WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), buf, static_cast<DWORD>(n + 1), &done, nullptr);
}
