// The writer alone on in-memory streams: pixel bytes converted per second.
#include "listing.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

void convert(benchmark::State &state)
{
	auto xsize = static_cast<std::int16_t>(state.range(0));
	std::vector<unsigned char> pixels(static_cast<std::size_t>(xsize) * 10);
	for (std::size_t k = 0; k < pixels.size(); k++)
		pixels[k] = static_cast<unsigned char>(k % 3 == 0 ? 0 : k);
	std::vector<char> text(pixels.size() * 3 + 100);
	std::FILE *in = fmemopen(pixels.data(), pixels.size(), "rb");
	std::FILE *out = fmemopen(text.data(), text.size(), "wb");
	for (auto _ : state) {
		std::rewind(in);
		std::rewind(out);
		benchmark::DoNotOptimize(listing(in, out, xsize));
	}
	std::fclose(out);
	std::fclose(in);
	state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size()));
}

BENCHMARK(convert)->Arg(16)->Arg(1000)->Arg(32767);

} // namespace

BENCHMARK_MAIN();
