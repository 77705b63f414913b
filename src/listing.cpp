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

// Writes the digits of the n pixels at in, n at most group, to out: '1' for a
// byte that is not zero, '0' for one that is. Returns the end of the digits.
char *digits(const unsigned char *in, std::size_t n, char *out)
{
	if (n < group) {
		for (std::size_t k = 0; k < n; k++)
			*out++ = in[k] != 0 ? '1' : '0';
		return out;
	}
	// All eight at once. A byte's low seven bits plus 7F carry into its top
	// bit unless they are all zero, and never into the next byte; so with
	// the byte ORed in, the top bit is set just when the byte is not zero.
	constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7f;
	constexpr std::uint64_t ones = 0x0101010101010101;
	std::uint64_t v;
	std::memcpy(&v, in, group);
	v = ((v | ((v & low7) + low7)) >> 7 & ones) + '0' * ones;
	std::memcpy(out, &v, group);
	return out + group;
}

// Writes the DB lines for the n pixels at in, which begin at a column that is
// a multiple of group, to out; returns the end of what it wrote.
char *dblines(const unsigned char *in, std::size_t n, char *out)
{
	for (std::size_t x = 0; x < n; x += group) {
		std::memcpy(out, db, dblen);
		out = digits(in + x, std::min(group, n - x), out + dblen);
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
