#pragma once

#include <cstdint>

// Reads 10 rows of xsize pixel bytes from the handle bitmap, back to back,
// and writes them to the handle text as labelled rows of DB lines, CR LF
// before every line; a byte past the end reads as a set pixel. False as soon
// as a write to text fails.
bool listing(int bitmap, int text, std::int16_t xsize);
