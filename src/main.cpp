// The entry on every host: the command line as the host gives it, then the run.
#include "host.hpp"
#include "run.hpp"

int main(int argc, char *argv[])
{
	args(argc, argv);
	return run(argc, argv);
}
