// The host layer for Linux and every other POSIX host: its file descriptors.
#include "host.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void args(int &, char **&) {}

int openin(const char *name)
{
	int h = open(name, O_RDONLY);
	struct stat st {};
	if (h >= 0 && (fstat(h, &st) != 0 || S_ISDIR(st.st_mode))) {
		close(h);
		return -1;
	}
	return h;
}

int openout(const char *name)
{
	return open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

// A call that a signal cut short before it moved a byte is made again.
std::ptrdiff_t readsome(int h, void *buf, std::size_t n)
{
	ssize_t k;
	while ((k = read(h, buf, n)) < 0 && errno == EINTR) {
	}
	return k < 0 ? -1 : k;
}

std::size_t writesome(int h, const void *buf, std::size_t n)
{
	ssize_t k;
	while ((k = write(h, buf, n)) < 0 && errno == EINTR) {
	}
	return k > 0 ? static_cast<std::size_t>(k) : 0;
}

seek seekin(int h, unsigned long pos)
{
	if (lseek(h, static_cast<off_t>(pos), SEEK_SET) >= 0)
		return seek::done;
	return errno == ESPIPE ? seek::unseekable : seek::failed;
}

bool closeout(int h)
{
	return close(h) == 0;
}

void closein(int h)
{
	close(h);
}

const char eol[] = "\n";

void console(const char *buf, std::size_t n)
{
	writeout(1, buf, n);
}
