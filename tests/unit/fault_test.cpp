// The tool's own run and writer over the in-memory host layer of
// memhost.cpp, whose calls fail or fall short on a schedule: for each, the
// console lines, the exit status and every byte of the listing.
#include "memhost.hpp"
#include "run.hpp"

#include "check.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using mem::fault;
using mem::part;

constexpr std::size_t offset = 54;

// A picture of width w with a 54-byte header and n pixel bytes, zeros and
// other values mixed, its offset field at.
std::string picture(int w, std::size_t n, unsigned at = offset)
{
	std::string s(offset, '\0');
	s[0] = 'B';
	s[1] = 'M';
	s[10] = static_cast<char>(at & 0xff);
	s[11] = static_cast<char>(at >> 8);
	s[18] = static_cast<char>(w & 0xff);
	s[19] = static_cast<char>(w >> 8);
	unsigned seed = 7;
	for (std::size_t k = 0; k < n; k++) {
		seed = seed * 1103515245 + 12345;
		s += (seed >> 16) % 3 == 0 ? '\0' : static_cast<char>(seed >> 8 | 1);
	}
	return s;
}

struct pic {
	std::string file;
	int xsize;
};

const pic small{picture(16, 160), 16};
const pic big{picture(32767, 327670), 32767}; // eight reads a row
const pic labelsonly{picture(0, 0), 0};       // the ten labels, in one write
const pic cutshort{picture(16, 100), 16};     // ends in the seventh row
const pic signature{"BM", -1};                // a header that ends at once
// Pixels that start inside the 20 bytes of the header, just past them, and
// past the end of the file.
const pic inheader{picture(16, 160, 10), 16};
const pic at19{picture(16, 160, 19), 16};
const pic at20{picture(16, 160, 20), 16};
const pic pastend{picture(16, 160, 5000), 16};
// A header that ends at 15 bytes, its pixels at 16: past what was read.
const pic endsat15{picture(16, 0, 16).substr(0, 15), -1};

// What the listing must hold when the run ends.
enum class want {
	none,    // no file
	empty,   // an empty file
	full,    // all of it
	written, // the start of it that the writes before the failed one carried
	before,  // the start of it before the digit of the pixel pixels
};

struct row {
	const char *name;
	const pic &in;
	mem::schedule plan;
	std::vector<std::string> said; // after the two report lines when report
	bool report;
	int status;
	want listing;
	std::size_t pixels = 0;
};

void PrintTo(const row &r, std::ostream *os)
{
	*os << r.name;
}

// How long the listing of width w is before the digit of pixel p, and before
// the DB line that digit begins: the labels up to p's row included.
std::size_t before(int w, std::size_t p)
{
	auto uw = static_cast<std::size_t>(w);
	std::size_t y = p / uw, x = p % uw;
	return (y + 1) * 8 + y * ((uw + 7) / 8 * 10 + uw) + (x + 7) / 8 * 10 + x;
}

fault once(int n)
{
	return {fault::once, n};
}

fault from(int n)
{
	return {fault::from, n};
}

const std::vector<std::string> writeerr{"Write error"}, readerr{"Read error"}, none{};

const row rows[] = {
	{"clean", small, {}, none, true, 0, want::full},
	{"clean_big", big, {}, none, true, 0, want::full},
	{"labels_only", labelsonly, {}, none, true, 0, want::full},
	// everything reached the file, but the close says it may not have
	{"close_fails", small, {.close = once(1)}, writeerr, true, -1, want::full},
	{"close_fails_big", big, {.close = once(1)}, writeerr, true, -1, want::full},
	// a byte a write: the ninth is the first of the second label
	{"write_fails_between_labels",
	 labelsonly,
	 {.write = once(9), .writes = part::one},
	 writeerr,
	 true,
	 -1,
	 want::written},
	{"write_fails_between_chunks", big, {.write = once(2)}, writeerr, true, -1, want::written},
	{"first_write_fails", big, {.write = once(1)}, writeerr, true, -1, want::written},
	{"writes_fail_from_3", big, {.write = from(3)}, writeerr, true, -1, want::written},
	{"short_writes_one", small, {.writes = part::one}, none, true, 0, want::full},
	{"short_writes_half", big, {.writes = part::half}, none, true, 0, want::full},
	{"short_reads_one", small, {.reads = part::one}, none, true, 0, want::full},
	{"short_reads_half", big, {.reads = part::half}, none, true, 0, want::full},
	{"short_reads_and_writes",
	 big,
	 {.reads = part::one, .writes = part::half},
	 none,
	 true,
	 0,
	 want::full},
	// the end of the file is no error, however the bytes come
	{"short_reads_end_early", cutshort, {.reads = part::one}, none, true, 0, want::full},
	{"short_reads_header_ends", signature, {.reads = part::one}, none, true, 0, want::full},
	{"header_read_fails", small, {.read = once(1)}, readerr, false, -1, want::written},
	{"header_read_fails_short_reads",
	 small,
	 {.read = once(7), .reads = part::one},
	 readerr,
	 false,
	 -1,
	 want::written},
	{"pixel_read_fails", small, {.read = once(2)}, readerr, true, -1, want::before, 0},
	{"second_chunk_read_fails", big, {.read = once(3)}, readerr, true, -1, want::before, 4096},
	// rows 0 to 7 have gone out in earlier writes
	{"later_row_read_fails",
	 big,
	 {.read = once(2 + 8 * 8)},
	 readerr,
	 true,
	 -1,
	 want::before,
	 8 * 32767},
	// the 20 header bytes take 20 reads; what came in before the failed read
	// of the chunk is not converted
	{"read_fails_inside_chunk",
	 small,
	 {.read = once(26), .reads = part::one},
	 readerr,
	 true,
	 -1,
	 want::before,
	 0},
	{"reads_fail_from_2", small, {.read = from(2)}, readerr, true, -1, want::before, 0},
	// the first failure is the one reported
	{"read_fails_then_writes",
	 small,
	 {.read = once(2), .write = from(1)},
	 readerr,
	 true,
	 -1,
	 want::written},
	{"write_fails_then_reads",
	 big,
	 {.read = from(3), .write = once(1)},
	 writeerr,
	 true,
	 -1,
	 want::written},
	{"read_fails_then_close",
	 small,
	 {.read = once(2), .close = once(1)},
	 readerr,
	 true,
	 -1,
	 want::before,
	 0},
	{"header_read_fails_then_close",
	 small,
	 {.read = once(1), .close = once(1)},
	 readerr,
	 false,
	 -1,
	 want::written},
	{"write_fails_then_close",
	 big,
	 {.write = once(2), .close = once(1)},
	 writeerr,
	 true,
	 -1,
	 want::written},
	// a picture that cannot seek is read forward to its pixels, however the
	// reads come; one whose pixels lie behind the header read cannot be
	{"pipe", small, {.pipe = true}, none, true, 0, want::full},
	{"pipe_big_short_reads",
	 big,
	 {.reads = part::half, .pipe = true},
	 none,
	 true,
	 0,
	 want::full},
	{"pipe_byte_reads", small, {.reads = part::one, .pipe = true}, none, true, 0, want::full},
	{"pipe_at_20", at20, {.pipe = true}, none, true, 0, want::full},
	{"pipe_past_end", pastend, {.pipe = true}, none, true, 0, want::full},
	{"pipe_header_ends", signature, {.pipe = true}, none, true, 0, want::full},
	{"pipe_header_ends_before_pixels", endsat15, {.pipe = true}, none, true, 0, want::full},
	{"pipe_at_19", at19, {.pipe = true}, readerr, true, -1, want::empty},
	{"pipe_in_header", inheader, {.pipe = true}, readerr, true, -1, want::empty},
	{"pipe_read_fails_on_the_way",
	 small,
	 {.read = once(2), .pipe = true},
	 readerr,
	 true,
	 -1,
	 want::empty},
	// a file that can seek and does not
	{"seek_fails", small, {.seek = once(1)}, readerr, true, -1, want::empty},
	{"seek_fails_in_header", inheader, {.seek = once(1)}, readerr, true, -1, want::empty},
	{"seek_in_header", inheader, {}, none, true, 0, want::full},
	{"input_open_fails", small, {.open = once(1)}, {"File not found"}, false, -1, want::none},
	{"output_open_fails",
	 small,
	 {.open = once(2)},
	 {"Write protected!"},
	 false,
	 -1,
	 want::none},
};

class Faults : public testing::TestWithParam<row> {};

TEST_P(Faults, Run)
{
	const row &r = GetParam();
	mem::reset(r.plan);
	mem::files["pic.bmp"] = r.in.file;
	char *argv[] = {const_cast<char *>("dbpix"), const_cast<char *>("pic"),
			const_cast<char *>("out"), nullptr};
	int status = run(3, argv);

	const std::string &f = r.in.file;
	std::size_t at =
		f.size() < 12
			? 0xffff
			: static_cast<unsigned char>(f[10]) |
				  static_cast<std::size_t>(static_cast<unsigned char>(f[11])) << 8;
	std::vector<std::string> said;
	if (r.report)
		said = {"Image is " + std::to_string(r.in.xsize) + " pixels wide",
			"Offset is " + std::to_string(static_cast<std::int16_t>(at)) + " bytes"};
	said.insert(said.end(), r.said.begin(), r.said.end());
	EXPECT_EQ(mem::said, said);
	EXPECT_EQ(status, r.status);
	EXPECT_EQ(mem::opened(), 0) << "a handle left open";

	// Once a read has failed nothing more is read, and once a write has
	// failed nothing more is read or written.
	bool readfailed = false, writefailed = false;
	std::size_t written = 0;
	for (const mem::call &c : mem::calls) {
		if (c.op == 'r' || c.op == 'w') {
			EXPECT_FALSE(writefailed || (readfailed && c.op == 'r'))
				<< "a call after a failure";
		}
		readfailed |= c.op == 'r' && c.failed;
		writefailed |= c.op == 'w' && c.failed;
		if (c.op == 'w' && !writefailed)
			written += c.moved;
	}

	auto out = mem::files.find("out.txt");
	if (r.listing == want::none) {
		EXPECT_EQ(out, mem::files.end());
		return;
	}
	ASSERT_NE(out, mem::files.end());
	if (r.listing == want::empty) {
		EXPECT_EQ(out->second, "");
		return;
	}
	bytes pixels(f.begin() + static_cast<std::ptrdiff_t>(std::min(at, f.size())), f.end());
	std::string full = plain(pixels, r.in.xsize);
	std::string want = r.listing == want::full ? full
			   : r.listing == want::written
				   ? full.substr(0, written)
				   : full.substr(0, before(r.in.xsize, r.pixels));
	EXPECT_TRUE(same(out->second, want));
	if (r.listing == want::written) {
		EXPECT_TRUE(writefailed || readfailed) << "nothing failed";
	}
}

INSTANTIATE_TEST_SUITE_P(Host, Faults, testing::ValuesIn(rows),
			 [](const auto &p) { return p.param.name; });

// Each write of the widest picture failing alone, among them the flushes
// that fall before a label: the run stops there and says so, and the
// listing holds what the writes before it carried.
TEST(Faults, EachWriteAlone)
{
	mem::reset({});
	mem::files["pic.bmp"] = big.file;
	char *argv[] = {const_cast<char *>("dbpix"), const_cast<char *>("pic"),
			const_cast<char *>("out"), nullptr};
	ASSERT_EQ(run(3, argv), 0);
	const std::string full = mem::files["out.txt"];
	std::vector<std::size_t> ends; // how far the listing is after each write
	for (const mem::call &c : mem::calls)
		if (c.op == 'w')
			ends.push_back((ends.empty() ? 0 : ends.back()) + c.moved);
	ASSERT_GT(ends.size(), 36u) << "fewer writes than four labels need";

	for (std::size_t k = 0; k < ends.size(); k++) {
		mem::reset({.write = once(static_cast<int>(k) + 1)});
		mem::files["pic.bmp"] = big.file;
		EXPECT_EQ(run(3, argv), -1) << "write " << k + 1;
		EXPECT_EQ(mem::said.back(), "Write error") << "write " << k + 1;
		EXPECT_TRUE(same(mem::files["out.txt"], full.substr(0, k == 0 ? 0 : ends[k - 1])))
			<< "write " << k + 1;
	}
}

} // namespace
