#pragma once

// What the run and the writer need of the host they run on. Each host has a
// file of its own behind this header: posix.cpp, windows.cpp and dos.cpp.
// The run and the writer use nothing else: no heap, no exceptions, no C
// library, so that they build freestanding for DOS.

#include <cstddef>

// Room for a file name and its null, on every host.
constexpr std::size_t namemax = 4096;

// Makes argc and argv the command line as this host gives it, each argument
// a null-terminated string; names in UTF-8 where the host has wider ones.
void args(int &argc, char **&argv);

// A handle on an open file, or -1 when an open failed.
int openin(const char *name);  // reads name; -1 for a folder too
int openout(const char *name); // creates name, or empties it

// Fills buf with up to n bytes from h; fewer only at the end of the file or
// on an error. Returns how many.
std::size_t readin(int h, void *buf, std::size_t n);
// Sets h at pos bytes from the start of its file.
void seekin(int h, unsigned long pos);
// Writes all n bytes at buf to h; false when not all reached the file.
bool writeout(int h, const void *buf, std::size_t n);
// Closes h; false when what was written to it may not have reached the file.
bool closeout(int h);
void closein(int h);

// Prints line, of at most saymax characters, on the console, ending it with
// the host's line break.
constexpr std::size_t saymax = 80;
void say(const char *line);
