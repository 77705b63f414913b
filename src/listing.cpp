#include "listing.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int rows = 10;
constexpr std::size_t group = 8;    // pixels per DB line
constexpr std::size_t chunk = 4096; // pixels read at once, a multiple of group
constexpr char db[] = "\r\n    DB %";
constexpr std::size_t dblen = sizeof db - 1;

// Writes the DB lines for the n pixels in, which begin at a column that is a
// multiple of group, to out; returns the end of what it wrote.
char *dblines(const unsigned char *in, std::size_t n, char *out)
{
	for (std::size_t x = 0; x < n; x += group) {
		std::memcpy(out, db, dblen);
		out += dblen;
		for (std::size_t k = x; k < std::min(x + group, n); k++)
			*out++ = in[k] != 0 ? '1' : '0';
	}
	return out;
}

} // namespace

bool listing(std::FILE *bitmap, std::FILE *text, std::int16_t xsize)
{
	unsigned char in[chunk];
	char out[chunk / group * (dblen + group)];

	for (int y = 0; y < rows; y++) {
		if (std::fprintf(text, "\r\nTEXT%i:", rows - 1 - y) < 0)
			return false;
		for (std::size_t x = 0; std::cmp_less(x, xsize);) {
			std::size_t n = std::min(chunk, static_cast<std::size_t>(xsize) - x);
			std::size_t got = std::fread(in, 1, n, bitmap);
			std::memset(in + got, 0xff, n - got); // end of file: set pixels
			std::size_t len = static_cast<std::size_t>(dblines(in, n, out) - out);
			if (std::fwrite(out, 1, len, text) != len)
				return false;
			x += n;
		}
	}
	return true;
}
