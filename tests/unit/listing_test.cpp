// The writer on files opened through the host's own layer: exact bytes, how
// much it reads, and how it reports a failed write. The same tests run on
// every host that has GoogleTest: Linux on any CPU, and Windows.
#include "host.hpp"
#include "listing.hpp"

#include "check.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

struct result {
	std::string text;
	std::size_t readto; // how far the input was read
	bool ok;
};

// A folder of this run's own, made fresh and removed at the end, so that
// runs side by side on one machine keep out of each other's files.
class folder : public testing::Environment {
      public:
	std::filesystem::path where;

	void SetUp() override
	{
		std::random_device random;
		for (int k = 0; k < 100 && where.empty(); k++) {
			auto p = std::filesystem::path(testing::TempDir()) /
				 ("dbpix-" + std::to_string(random()) + "-" +
				  std::to_string(random()));
			if (std::filesystem::create_directory(p))
				where = p;
		}
		ASSERT_FALSE(where.empty()) << "no scratch folder";
	}

	void TearDown() override
	{
		if (!where.empty())
			std::filesystem::remove_all(where);
	}
};

folder *const scratchdir = static_cast<folder *>(testing::AddGlobalTestEnvironment(new folder));

// The path of a scratch file of the running test's own, named name.
std::string path(const char *name)
{
	std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
	for (char &c : test)
		if (c == '/')
			c = '-';
	return (scratchdir->where / (test + "-" + name)).string();
}

// A scratch file named name holding data; returns its path.
std::string scratch(const char *name, const bytes &data)
{
	std::string path = ::path(name);
	std::ofstream(path, std::ios::binary)
		.write(reinterpret_cast<const char *>(data.data()),
		       static_cast<std::streamsize>(data.size()));
	return path;
}

// How many bytes are left to read from h.
std::size_t rest(int h)
{
	unsigned char buf[4096];
	std::size_t n = 0;
	std::ptrdiff_t got;
	while ((got = readin(h, buf, sizeof buf)) > 0)
		n += static_cast<std::size_t>(got);
	return n;
}

// Runs the writer on pixels for width xsize and collects what it wrote.
result convert(const bytes &pixels, std::int16_t xsize)
{
	std::string inname = scratch("pixels.bin", pixels);
	std::string outname = path("text.bin");
	int in = openin(inname.c_str()), out = openout(outname.c_str());
	EXPECT_GE(in, 0);
	EXPECT_GE(out, 0);
	bool ok = listing(in, out, xsize) == nullptr;
	std::size_t readto = pixels.size() - rest(in);
	closein(in);
	ok = closeout(out) && ok;
	std::ifstream f(outname, std::ios::binary);
	return {std::string(std::istreambuf_iterator<char>(f), {}), readto, ok};
}

const std::string labels = "\r\nTEXT9:\r\nTEXT8:\r\nTEXT7:\r\nTEXT6:\r\nTEXT5:"
			   "\r\nTEXT4:\r\nTEXT3:\r\nTEXT2:\r\nTEXT1:\r\nTEXT0:";

struct exact {
	const char *name;
	std::int16_t xsize;
	bytes pixels;
	std::string want;
};

void PrintTo(const exact &c, std::ostream *os)
{
	*os << c.name;
}

class Exact : public testing::TestWithParam<exact> {};

TEST_P(Exact, Bytes)
{
	const exact &c = GetParam();
	result r = convert(c.pixels, c.xsize);
	EXPECT_TRUE(r.ok);
	EXPECT_TRUE(same(r.text, c.want));
}

// Ten labelled rows of the DB lines lines; the first row has first instead
// when it is given.
std::string tenrows(const std::string &lines, const std::string &first = "")
{
	std::string s;
	for (char d = '9'; d >= '0'; d--)
		s += std::string("\r\nTEXT") + d + ":" +
		     (d == '9' && !first.empty() ? first : lines);
	return s;
}

const exact cases[] = {
	{"width0", 0, {1, 2, 3}, labels},
	{"negative", -1, {1, 2, 3}, labels},
	{"mostnegative", -32768, {1, 2, 3}, labels},
	// 0D and 1A are plain bytes, with no line-end or end-of-file meaning
	{"width1",
	 1,
	 {0x00, 0x01, 0x0d, 0x1a, 0x00, 0xff, 0x00, 0x80, 0x00, 0x7f},
	 "\r\nTEXT9:\r\n    DB %0\r\nTEXT8:\r\n    DB %1\r\nTEXT7:\r\n    DB %1"
	 "\r\nTEXT6:\r\n    DB %1\r\nTEXT5:\r\n    DB %0\r\nTEXT4:\r\n    DB %1"
	 "\r\nTEXT3:\r\n    DB %0\r\nTEXT2:\r\n    DB %1\r\nTEXT1:\r\n    DB %0"
	 "\r\nTEXT0:\r\n    DB %1"},
	{"width8", 8, bytes(80, 0x80), tenrows("\r\n    DB %11111111")},
	{"width9", 9, bytes(90, 0), tenrows("\r\n    DB %00000000\r\n    DB %0")},
	// the input ends after the first row: every later pixel is set
	{"example",
	 12,
	 {0x00, 0x05, 0x05, 0x00, 0xff, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01},
	 tenrows("\r\n    DB %11111111\r\n    DB %1111", "\r\n    DB %01101000\r\n    DB %1101")},
	{"empty", 8, {}, tenrows("\r\n    DB %11111111")},
};

INSTANTIATE_TEST_SUITE_P(Listing, Exact, testing::ValuesIn(cases),
			 [](const auto &p) { return p.param.name; });

// Widths about the writer's read size and up to the largest one, on bytes
// with zeros, ones and high values mixed; the input ends inside the last row.
TEST(Listing, MatchesPlainLoop)
{
	for (int xsize : {7, 8, 15, 16, 17, 24, 1000, 4095, 4096, 4097, 4100, 8200, 32767}) {
		bytes pixels(static_cast<std::size_t>(xsize) * 10 - 3);
		unsigned seed = 1;
		for (auto &p : pixels) {
			seed = seed * 1103515245 + 12345;
			p = (seed >> 16) % 3 == 0 ? 0 : static_cast<unsigned char>(seed >> 8);
		}
		result r = convert(pixels, static_cast<std::int16_t>(xsize));
		EXPECT_TRUE(r.ok);
		EXPECT_TRUE(same(r.text, plain(pixels, xsize))) << "width " << xsize;
	}
}

// Each row holds every byte value once, the zero at a different column.
TEST(Listing, EveryByteValue)
{
	bytes pixels(2560);
	for (std::size_t k = 0; k < pixels.size(); k++)
		pixels[k] = static_cast<unsigned char>(k * 9 + k / 256);
	EXPECT_TRUE(same(convert(pixels, 256).text, plain(pixels, 256)));
}

TEST(Listing, ReadsTenRowsAndNoMore)
{
	bytes pixels(400, 1);
	EXPECT_EQ(convert(pixels, 12).readto, 120);
	EXPECT_EQ(convert(pixels, 0).readto, 0);
	EXPECT_EQ(convert(pixels, -5).readto, 0);
}

// A handle open for reading only refuses every write, on every host.
TEST(Listing, FailedWriteIsReported)
{
	std::string name = scratch("pixels.bin", bytes(160, 1));
	for (int xsize : {0, 16, 32767}) {
		int in = openin(name.c_str()), out = openin(name.c_str());
		EXPECT_STREQ(listing(in, out, static_cast<std::int16_t>(xsize)), "Write error")
			<< "width " << xsize;
		closein(out);
		closein(in);
	}
}

// A write that fails part-way stops the reading too.
TEST(Listing, StopsAtFailedWrite)
{
	std::string name = scratch("pixels.bin", bytes(327670, 1));
	int in = openin(name.c_str()), out = openin(name.c_str());
	EXPECT_STREQ(listing(in, out, 32767), "Write error");
	EXPECT_GT(rest(in), 0u);
	closein(out);
	closein(in);
}

// A handle open for writing only refuses every read, on every host: the
// labels before the first read are kept, and nothing is read after it.
TEST(Listing, FailedReadIsReported)
{
	std::string inname = path("pixels.bin"), outname = path("text.bin");
	for (int xsize : {16, 32767}) {
		int in = openout(inname.c_str()), out = openout(outname.c_str());
		EXPECT_STREQ(listing(in, out, static_cast<std::int16_t>(xsize)), "Read error")
			<< "width " << xsize;
		EXPECT_TRUE(closeout(out));
		EXPECT_TRUE(closeout(in));
		std::ifstream f(outname, std::ios::binary);
		EXPECT_TRUE(same(std::string(std::istreambuf_iterator<char>(f), {}), "\r\nTEXT9:"));
	}
	// with no columns nothing is read, so nothing can fail
	int in = openout(inname.c_str()), out = openout(outname.c_str());
	EXPECT_EQ(listing(in, out, 0), nullptr);
	EXPECT_TRUE(closeout(out));
	EXPECT_TRUE(closeout(in));
}

// A write that fails moves nothing and says so with 0, never with the
// system's -1 taken as a count, which would step writeout back over bytes
// already written, to write them again. A handle open for reading only
// refuses it on every host.
TEST(Host, FailedWriteMovesNothing)
{
	std::string name = scratch("pixels.bin", bytes(16, 1));
	int h = openin(name.c_str());
	ASSERT_GE(h, 0);
	const char buf[16] = {};
	EXPECT_EQ(writesome(h, buf, sizeof buf), 0u);
	closein(h);
}

// Closing the listing's handle reports a failure, on every host: here the
// handle was closed already, the one failure of a close that every host
// can be made to give.
TEST(Host, FailedCloseIsReported)
{
	std::string name = path("text.bin");
	int out = openout(name.c_str());
	ASSERT_GE(out, 0);
	EXPECT_TRUE(closeout(out));
	EXPECT_FALSE(closeout(out));
}

} // namespace
