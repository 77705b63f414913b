#include "run.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "listing.hpp"

namespace {

const char usage[] = "Needs parameters Input file (without .bmp), output file (without .txt)\n";

struct closer {
	void operator()(std::FILE *f) const { std::fclose(f); }
};
using file = std::unique_ptr<std::FILE, closer>;

// Prints msg and passes status on: every failure ends the run this way.
int fail(const char *msg, int status)
{
	std::fputs(msg, stdout);
	return status;
}

// The header's 16-bit signed field from its high and low byte, -1 for a byte
// past the end: the high byte -1 makes FF00 hex, and the low one ORs in whole.
std::int16_t word(int hi, int lo)
{
	return static_cast<std::int16_t>(static_cast<std::uint16_t>(hi) << 8 |
					 static_cast<std::uint16_t>(lo));
}

// True when f is a folder, which some hosts let fopen open for reading.
bool isdir(std::FILE *f)
{
	struct stat st {};
	return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int run(int argc, char *argv[])
{
	if (argc != 3)
		return fail(usage, 0);
	std::string fnamein = std::string(argv[1]) + ".bmp";
	std::string fnameout = std::string(argv[2]) + ".txt";

	file bitmap(std::fopen(fnamein.c_str(), "rb"));
	if (!bitmap || isdir(bitmap.get()))
		return fail("File not found\n", -1);
	// Binary, so that the CR LF the writer puts reach the file unchanged.
	file text(std::fopen(fnameout.c_str(), "wb"));
	if (!text)
		return fail("Write protected!\n", -1);

	unsigned char h[20];
	std::size_t n = std::fread(h, 1, sizeof h, bitmap.get());
	auto byte = [&](std::size_t k) { return k < n ? int{h[k]} : EOF; };
	if (byte(0) != 'B' || byte(1) != 'M')
		return fail("Not a bitmap\n", -2);
	std::int16_t xsize = word(byte(19), byte(18));
	std::printf("Image is %i pixels wide\n", xsize);
	std::int16_t i = word(byte(11), byte(10));
	std::printf("Offset is %i bytes\n", i);

	// A negative offset holds the file's low 16 bits: seek where they point.
	std::fseek(bitmap.get(), static_cast<std::uint16_t>(i), SEEK_SET);
	if (!listing(bitmap.get(), text.get(), xsize) || std::fclose(text.release()) != 0)
		return fail("Write error\n", -1);
	return 0;
}
