// libFuzzer target: any bytes as the picture, through the tool's own run and
// writer, with the listing checked against what must hold for every input.
#include "run.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string dir;

// Stops the fuzzer with why when a property does not hold.
void check(bool ok, const char *why)
{
	if (!ok) {
		std::fprintf(stderr, "listing fault: %s\n", why);
		std::abort();
	}
}

// The header field at off as the tool must read it: 16 bits, low byte
// first, signed; a missing high byte makes FF00 hex, a missing low one -1.
int field(const std::uint8_t *data, std::size_t size, std::size_t off)
{
	if (off >= size)
		return -1;
	if (off + 1 >= size)
		return data[off] - 256;
	return static_cast<std::int16_t>(data[off] | data[off + 1] << 8);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	char tmpl[] = "/dev/shm/dbpix-fuzz-XXXXXX";
	check(mkdtemp(tmpl) != nullptr, "no scratch folder");
	dir = tmpl;
	// libFuzzer ends by exit(), so the scratch folder goes with it.
	std::atexit([] { std::filesystem::remove_all(dir); });
	int null = open("/dev/null", O_WRONLY); // for the reports
	check(null >= 0 && dup2(null, 1) == 1, "no /dev/null");
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	std::string in = dir + "/pic", out = dir + "/out";
	{
		std::ofstream f(in + ".bmp", std::ios::binary);
		f.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	char *argv[] = {const_cast<char *>("dbpix"), in.data(), out.data(), nullptr};
	int status = run(3, argv);

	std::ifstream f(out + ".txt", std::ios::binary | std::ios::ate);
	check(f.is_open(), "no listing file");
	std::string text(static_cast<std::size_t>(f.tellg()), '\0');
	f.seekg(0).read(text.data(), static_cast<std::streamsize>(text.size()));
	if (size < 2 || data[0] != 'B' || data[1] != 'M') {
		check(status == -2, "not a bitmap, yet not status -2");
		check(text.empty(), "not a bitmap, yet a listing");
		return 0;
	}
	check(status == 0, "a bitmap, yet not status 0");

	int xsize = field(data, size, 18);
	std::size_t off = static_cast<std::uint16_t>(field(data, size, 10));
	std::size_t w = xsize > 0 ? static_cast<std::size_t>(xsize) : 0;
	std::size_t lines = (w + 7) / 8;
	check(text.size() == 10 * (8 + lines * 10 + w), "length does not follow from the width");

	std::size_t at = 0, k = off;
	for (char d = '9'; d >= '0'; d--) {
		check(text.compare(at, 8, std::string("\r\nTEXT") + d + ":") == 0,
		      "label out of place");
		at += 8;
		for (std::size_t x = 0; x < w; x++, k++) {
			if (x % 8 == 0) {
				check(text.compare(at, 10, "\r\n    DB %") == 0,
				      "DB line out of place");
				at += 10;
			}
			char want = k < size && data[k] == 0 ? '0' : '1';
			check(text[at++] == want, "digit does not match its pixel byte");
		}
	}
	return 0;
}
