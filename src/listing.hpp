// The writer, the same on every host: ten rows of pixels to a DB listing.
#pragma once

#include <cstdint>

// Reads 10 rows of xsize pixel bytes from the handle bitmap, back to back,
// and writes them to the handle text as labelled rows of DB lines, CR LF
// before every line; a byte past the end reads as a set pixel. Returns null
// when all is written, else the line that reports the first failure, "Read
// error" or "Write error", after which it reads and converts nothing more.
const char *listing(int bitmap, int text, std::int16_t xsize);
