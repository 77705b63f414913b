#pragma once

#include <cstdint>
#include <cstdio>

// Reads 10 rows of xsize pixel bytes from bitmap, back to back, and writes them
// to text as labelled rows of DB lines, CR LF before every line; a byte past
// the end reads as a set pixel. False as soon as a write to text fails.
bool listing(std::FILE *bitmap, std::FILE *text, std::int16_t xsize);
