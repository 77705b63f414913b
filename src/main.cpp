#include "run.hpp"

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char *argv[])
{
#ifdef _WIN32
	// The same bytes on every host: the reports end their lines with LF
	// alone, not with the CR LF a Windows text stream would make of it.
	_setmode(_fileno(stdout), _O_BINARY);
#endif
	return run(argc, argv);
}
