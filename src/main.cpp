#include "host.hpp"
#include "run.hpp"

int main(int argc, char *argv[])
{
	args(argc, argv);
	return run(argc, argv);
}
