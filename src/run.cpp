// The run: arguments, files, the picture's header, messages and the exit status.
#include "run.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "host.hpp"
#include "listing.hpp"

namespace {

// Appends the string s at to; returns the end, where nothing is written.
char *put(char *to, const char *s)
{
	while (*s != '\0')
		*to++ = *s++;
	return to;
}

// Appends v in decimal at to, a minus sign first when it is negative.
char *num(char *to, int v)
{
	char d[12], *p = d; // room for any 32-bit value
	unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
	if (v < 0)
		*to++ = '-';
	do
		*p++ = static_cast<char>('0' + u % 10);
	while ((u /= 10) != 0);
	while (p != d)
		*to++ = *--p;
	return to;
}

// Prints line, of at most saymax characters, on the console, ending it with
// the host's line break.
constexpr std::size_t saymax = 80;
void say(const char *line)
{
	char buf[saymax + 2]; // room for a line break of two characters
	std::size_t n = 0;
	for (; n < saymax && line[n] != '\0'; n++)
		buf[n] = line[n];
	for (const char *e = eol; *e != '\0'; e++)
		buf[n++] = *e;
	console(buf, n);
}

// Prints the line pre, v, post.
void report(const char *pre, int v, const char *post)
{
	char line[saymax + 1];
	*put(num(put(line, pre), v), post) = '\0';
	say(line);
}

// Makes name the base followed by ext; false when that does not fit.
bool join(char (&name)[namemax], const char *base, const char *ext)
{
	std::size_t n = 0;
	for (const char *s : {base, ext})
		for (; *s != '\0'; s++) {
			if (n == namemax - 1)
				return false;
			name[n++] = *s;
		}
	name[n] = '\0';
	return true;
}

// The header's 16-bit signed field from its high and low byte, -1 for a byte
// past the end: the high byte -1 makes FF00 hex, and the low one ORs in whole.
std::int16_t word(int hi, int lo)
{
	return static_cast<std::int16_t>(static_cast<std::uint16_t>(hi) << 8 |
					 static_cast<std::uint16_t>(lo));
}

// Reads from h, of which at bytes have been read, up to pos, for a file
// that cannot seek; false when pos lies behind at or a read failed. An end of
// the file on the way is no failure: the writer meets it again. Kept out of
// the run's frame, which stays below the writer's deepest calls.
[[gnu::noinline]] bool skip(int h, std::size_t at, std::size_t pos)
{
	if (pos < at)
		return false;
	unsigned char buf[512];
	while (at < pos) {
		std::size_t n = pos - at < sizeof buf ? pos - at : sizeof buf;
		std::ptrdiff_t k = readin(h, buf, n);
		if (k < 0)
			return false;
		if (static_cast<std::size_t>(k) < n)
			break;
		at += n;
	}
	return true;
}

} // namespace

int run(int argc, char *argv[])
{
	char fnamein[namemax], fnameout[namemax];

	if (argc != 3) {
		say("Needs parameters Input file (without .bmp), output file (without .txt)");
		return 0;
	}
	// A name too long for this host is one it cannot open.
	int bitmap = join(fnamein, argv[1], ".bmp") ? openin(fnamein) : -1;
	if (bitmap < 0) {
		say("File not found");
		return -1;
	}
	int text = join(fnameout, argv[2], ".txt") ? openout(fnameout) : -1;
	if (text < 0) {
		closein(bitmap);
		say("Write protected!");
		return -1;
	}

	// Ends the run early with the line why and the status st.
	auto stop = [&](const char *why, int st) {
		closein(bitmap);
		closeout(text);
		say(why);
		return st;
	};
	unsigned char h[20];
	std::ptrdiff_t n = readin(bitmap, h, sizeof h);
	if (n < 0)
		return stop("Read error", -1);
	auto byte = [&](std::ptrdiff_t k) { return k < n ? int{h[k]} : -1; };
	if (byte(0) != 'B' || byte(1) != 'M')
		return stop("Not a bitmap", -2);
	std::int16_t xsize = word(byte(19), byte(18));
	report("Image is ", xsize, " pixels wide");
	std::int16_t i = word(byte(11), byte(10));
	report("Offset is ", i, " bytes");

	// A negative offset holds the file's low 16 bits: seek where they point.
	// A pipe or a device is read forward to there instead.
	const std::uint16_t at = static_cast<std::uint16_t>(i);
	seek s = seekin(bitmap, at);
	if (s == seek::failed ||
	    (s == seek::unseekable && !skip(bitmap, static_cast<std::size_t>(n), at)))
		return stop("Read error", -1);
	// The first failure is the one reported.
	const char *fault = listing(bitmap, text, xsize);
	closein(bitmap);
	if (!closeout(text) && fault == nullptr)
		fault = "Write error";
	if (fault != nullptr) {
		say(fault);
		return -1;
	}
	return 0;
}
