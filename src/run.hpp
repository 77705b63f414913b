// The run, the same on every host: a command line in, an exit status out.
#pragma once

// Converts the picture argv[1].bmp to the listing argv[2].txt, reporting on
// standard output; returns the exit status: 0, or -1 or -2 on failure.
int run(int argc, char *argv[]);
