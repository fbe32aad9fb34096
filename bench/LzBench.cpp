// Block codec throughput and compression ratio on texel-like blocks, against LZ4 on the same
// bytes in the same run. Each benchmark reports bytes per second of uncompressed data, the
// compressed size as a fraction of the input ("ratio"), and, for ours, the throughput relative
// to LZ4's measured right after it on the same blocks ("vs_lz4").
#include "base/lz/LzBlock.h"
#include "support/PeerTiming.h"
#include "support/TexelBlocks.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
// Kinds 0 and 1 are 1 MiB blocks.
constexpr size_t kBlockBytes = 1 << 20;

// An icon's block: what vorn-compile compresses for a small picture.
constexpr size_t kSmallBlockBytes = 1024;

const Bytes& Block(int64_t kind)
{
    // Built once on first use and shared by every benchmark and argument.
    static const Bytes curves = Vorn::TestSupport::MakeCurveTexelBlock(1, kBlockBytes);
    static const Bytes bands = Vorn::TestSupport::MakeBandTexelBlock(2, kBlockBytes);
    // Initialised after curves, because static locals start in the order execution reaches them.
    static const Bytes small(curves.begin(), curves.begin() + kSmallBlockBytes);
    // Any kind other than 0 or 1 gives the small block.
    return kind == 0 ? curves : kind == 1 ? bands : small;
}

Bytes VornPack(const Bytes& input)
{
    // The output capacity is the input size rounded up to a multiple of 4: 1025 bytes give 1028.
    Bytes out((input.size() + 3) & ~size_t(3));
    out.resize(Vorn::CompressBlock(input.data(), uint32_t(input.size()), out.data()));
    // A compressed size of 0 is taken as failure.
    if (out.empty())
        std::abort();
    return out;
}

Bytes Lz4Pack(const Bytes& input)
{
    // LZ4_compressBound gives LZ4's worst-case output size, so a result of n <= 0 is a real
    // failure, not a lack of room.
    Bytes out(size_t(LZ4_compressBound(int(input.size()))));
    int n = LZ4_compress_default(reinterpret_cast<const char*>(input.data()),
        reinterpret_cast<char*>(out.data()), int(input.size()), int(out.size()));
    if (n <= 0)
        std::abort();
    out.resize(size_t(n));
    return out;
}

void VornCompress(benchmark::State& state)
{
    const Bytes& input = Block(state.range(0));
    Bytes out((input.size() + 3) & ~size_t(3));
    uint32_t size = 0;
    // Timed by hand around the whole loop, so the figure can be set beside SecondsPerRun over the
    // same number of runs.
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        size = Vorn::CompressBlock(input.data(), uint32_t(input.size()), out.data());
        benchmark::DoNotOptimize(size);
    }
    std::chrono::duration<double> ours = std::chrono::steady_clock::now() - start;
    Bytes peer(size_t(LZ4_compressBound(int(input.size()))));
    double lz4 = Vorn::SecondsPerRun(state.iterations(), [&] {
        benchmark::DoNotOptimize(LZ4_compress_default(reinterpret_cast<const char*>(input.data()),
            reinterpret_cast<char*>(peer.data()), int(input.size()), int(peer.size())));
    });
    state.SetBytesProcessed(state.iterations() * int64_t(input.size()));
    // Taken from the last run; every run compresses the same input, so every run gives the same
    // size.
    state.counters["ratio"] = double(size) / double(input.size());
    // LZ4's seconds per run over ours, so values above 1 mean ours is faster: 2 ms for LZ4 against
    // 1 ms gives 2.
    state.counters["vs_lz4"] = lz4 / (ours.count() / double(state.iterations()));
}

void Lz4Compress(benchmark::State& state)
{
    const Bytes& input = Block(state.range(0));
    Bytes out(size_t(LZ4_compressBound(int(input.size()))));
    int size = 0;
    for (auto _ : state)
    {
        size = LZ4_compress_default(reinterpret_cast<const char*>(input.data()),
            reinterpret_cast<char*>(out.data()), int(input.size()), int(out.size()));
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(input.size()));
    state.counters["ratio"] = double(size) / double(input.size());
}

void VornDecompress(benchmark::State& state)
{
    const Bytes& input = Block(state.range(0));
    Bytes packed = VornPack(input);
    Bytes out(input.size());
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        if (Vorn::DecompressBlock(packed.data(), uint32_t(packed.size()), out.data(),
                uint32_t(out.size())) != Vorn::kResultOkay)
            std::abort();
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double> ours = std::chrono::steady_clock::now() - start;
    // Checked after the clock has stopped, so verification is not timed.
    if (out != input)
        std::abort();
    Bytes peer = Lz4Pack(input);
    double lz4 = Vorn::SecondsPerRun(state.iterations(), [&] {
        // Reuses the verified output buffer, overwriting it with LZ4's result.
        benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(peer.data()),
            reinterpret_cast<char*>(out.data()), int(peer.size()), int(out.size())));
        benchmark::ClobberMemory();
    });
    state.SetBytesProcessed(state.iterations() * int64_t(input.size()));
    state.counters["ratio"] = double(packed.size()) / double(input.size());
    state.counters["vs_lz4"] = lz4 / (ours.count() / double(state.iterations()));
}

void Lz4Decompress(benchmark::State& state)
{
    const Bytes& input = Block(state.range(0));
    Bytes packed = Lz4Pack(input);
    Bytes out(input.size());
    for (auto _ : state)
    {
        int n = LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data()),
            reinterpret_cast<char*>(out.data()), int(packed.size()), int(out.size()));
        // Any output length other than the full block counts as failure.
        if (n != int(out.size()))
            std::abort();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(input.size()));
    state.counters["ratio"] = double(packed.size()) / double(input.size());
}

// Argument 0: curve texels, 1: band texels, 2: the first kilobyte of the curve texels.
BENCHMARK(VornCompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4Compress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The small block takes microseconds, so it gets its own registrations with a finer unit.
BENCHMARK(VornCompress)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lz4Compress)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(VornDecompress)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lz4Decompress)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
