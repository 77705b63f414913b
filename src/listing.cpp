// The writer: ten rows of pixel bytes to labelled DB lines, a piece at a time.
#include "listing.hpp"

#include <cstddef>

#include "host.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int rows = 10;
constexpr std::size_t group = 8;        // pixels per DB line
constexpr std::size_t chunk = 4096;     // pixels read at once, a multiple of 16
constexpr char db[16] = "\r\n    DB %"; // padded, so that it can be stored whole
constexpr std::size_t dblen = 10;
constexpr std::size_t line = dblen + group;
constexpr std::size_t label = 8;                   // "\r\nTEXTn:"
constexpr std::size_t most = chunk / group * line; // what one chunk's lines take

// Copies n bytes; the compiler's own, since not every host has a C library.
void copy(void *to, const void *from, std::size_t n)
{
	__builtin_memcpy(to, from, n);
}

// Writes the eight digits of the eight pixels at in to out.
void eight(const unsigned char *in, char *out)
{
	// A byte's low seven bits plus 7F carry into its top bit unless they are
	// all zero, and never into the next byte; so with the byte ORed in, the
	// top bit is set just when the byte is not zero. Each byte stays in its
	// place, so either byte order gives the same digits.
	constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7f;
	constexpr std::uint64_t ones = 0x0101010101010101;
	std::uint64_t v;
	copy(&v, in, group);
	v = ((v | ((v & low7) + low7)) >> 7 & ones) + '0' * ones;
	copy(out, &v, group);
}

// Writes the DB lines of the n pixels at in, which begin at a column that is
// a multiple of group, to out; returns the end of what it wrote.
char *lines(const unsigned char *in, std::size_t n, char *out)
{
	std::size_t x = 0;
#ifdef __SSE2__
	// Two lines at a time: comparing with zero gives FF for a clear pixel,
	// and '1' plus FF is '0'. Each padded start is overwritten by the digits.
	const __m128i pad = _mm_loadu_si128(reinterpret_cast<const __m128i *>(db));
	const __m128i one = _mm_set1_epi8('1');
	for (; x + 2 * group <= n; x += 2 * group, out += 2 * line) {
		__m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
		__m128i d = _mm_add_epi8(one, _mm_cmpeq_epi8(px, _mm_setzero_si128()));
		_mm_storeu_si128(reinterpret_cast<__m128i *>(out), pad);
		_mm_storel_epi64(reinterpret_cast<__m128i *>(out + dblen), d);
		_mm_storeu_si128(reinterpret_cast<__m128i *>(out + line), pad);
		_mm_storel_epi64(reinterpret_cast<__m128i *>(out + line + dblen),
				 _mm_unpackhi_epi64(d, d));
	}
#endif
	for (; x + group <= n; x += group, out += line) {
		copy(out, db, dblen);
		eight(in + x, out + dblen);
	}
	if (x < n) {
		copy(out, db, dblen);
		out += dblen;
		for (; x < n; x++)
			*out++ = in[x] != 0 ? '1' : '0';
	}
	return out;
}

} // namespace

const char *listing(int bitmap, int text, std::int16_t xsize)
{
	const std::size_t w = xsize > 0 ? static_cast<std::size_t>(xsize) : 0;
	unsigned char in[chunk];
	char out[2 * most];
	char *o = out;
	// Writes what out holds; false when that failed.
	auto flush = [&] {
		std::size_t n = static_cast<std::size_t>(o - out);
		o = out;
		return writeout(text, out, n);
	};
	// Makes room for n more bytes in out; false when a write failed.
	auto room = [&](std::size_t n) {
		return static_cast<std::size_t>(out + sizeof out - o) >= n || flush();
	};

	const char *const readerr = "Read error", *const writeerr = "Write error";

	for (int y = 0; y < rows; y++) {
		if (!room(label))
			return writeerr;
		copy(o, "\r\nTEXT", 6);
		o[6] = static_cast<char>('0' + rows - 1 - y);
		o[7] = ':';
		o += label;
		for (std::size_t x = 0; x < w; x += chunk) {
			std::size_t n = w - x < chunk ? w - x : chunk;
			if (!room(most))
				return writeerr;
			std::ptrdiff_t got = readin(bitmap, in, n);
			if (got < 0) {
				// What was converted is kept; the read failed first, so
				// it is the one reported, whatever this write does.
				static_cast<void>(flush());
				return readerr;
			}
			for (auto k = static_cast<std::size_t>(got); k < n; k++)
				in[k] = 0xff; // past the end: set pixels
			o = lines(in, n, o);
		}
	}
	return flush() ? nullptr : writeerr;
}
