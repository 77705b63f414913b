#pragma once

// A host layer over files held in memory, whose calls fail or move fewer
// bytes on a schedule, so that the tool's own run and writer, linked over
// it, meet every failure a real host can give them.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace mem {

// When one kind of call fails: never, once at the nth call (counted from 1
// over the whole run), or at the nth and every later one.
struct fault {
	enum { never, once, from } when = never;
	int n = 0;
};

// How much of what a read or a write may move it moves: all, one byte, or
// half, rounded up.
enum class part { all, one, half };

struct schedule {
	fault open{}, read{}, write{}, close{}; // close: closeout alone, the one that reports
	part reads = part::all, writes = part::all;
	fault seek{};      // a seek that fails on a file that can seek
	bool pipe = false; // the picture cannot seek, as a pipe: read forward only
};

// One call as it was made: 'o' open, 'r' read, 'w' write, 'c' closeout;
// moved is the count it returned.
struct call {
	char op;
	std::size_t moved;
	bool failed;
};

// Empties the files, the console, the calls and the handles, and sets the
// schedule for what follows.
void reset(const schedule &s);

extern std::map<std::string, std::string> files; // by name
extern std::vector<std::string> said;            // the console lines
extern std::vector<call> calls;                  // in the order made
// How many handles are open.
int opened();

} // namespace mem
