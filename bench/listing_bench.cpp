// The writer alone on in-memory files: pixel bytes converted per second.
#include "listing.hpp"

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

void convert(benchmark::State &state)
{
	auto xsize = static_cast<std::int16_t>(state.range(0));
	std::vector<unsigned char> pixels(static_cast<std::size_t>(xsize) * 10);
	// Clear pixels at every third byte mix both digits within a line.
	for (std::size_t k = 0; k < pixels.size(); k++)
		pixels[k] = static_cast<unsigned char>(k % 3 == 0 ? 0 : k);
	int in = memfd_create("pixels", 0), out = memfd_create("text", 0);
	if (write(in, pixels.data(), pixels.size()) != static_cast<ssize_t>(pixels.size()))
		state.SkipWithError("cannot fill the input");
	for (auto _ : state) {
		// Without both rewinds, later passes would meet only the input's end and the text would
		// keep growing.
		lseek(in, 0, SEEK_SET);
		lseek(out, 0, SEEK_SET);
		benchmark::DoNotOptimize(listing(in, out, xsize));
	}
	close(out);
	close(in);
	// Counts pixels read, not the longer text written.
	state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size()));
}

// 32767, the largest xsize, takes eight chunks a row, the last of 4095 pixels.
BENCHMARK(convert)->Arg(16)->Arg(1000)->Arg(32767);

} // namespace

BENCHMARK_MAIN();
