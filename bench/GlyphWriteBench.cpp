// Glyph quads written per second (68-byte vertices, 16-bit indices) through the public glyph
// run entry point, against memcpy of the same number of output bytes in the same run. Reports
// quads per second, output bytes per second and "vs_memcpy", the writer's bandwidth as a
// fraction of memcpy's measured right after it over the same number of runs.
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "renderer/geometry/GlyphGeometry.h"
#include "renderer/geometry/GlyphVertex.h"
#include "support/FontBuilder.h"
#include "support/PeerTiming.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using namespace Vorn;

constexpr int32_t kGlyphsPerRun = 4096;
constexpr size_t kQuadBytes = 4 * sizeof(GlyphVertex) + 6 * sizeof(uint16_t);

struct BenchFont
{
    std::vector<uint8_t> bytes;
    const FontBlock* font;

    BenchFont()
    {
        FontBuilder builder;
        for (int g = 0; g < 64; ++g)
            builder.AddGlyph(FontBuilder::Rectangle(0.05f, -0.01f * (g % 20), 0.5f + 0.005f * g, 0.7f), 0.6f, 4, 4);
        bytes = builder.Build();
        if (ValidateFontFile(bytes.data(), bytes.size()) != kResultOkay)
            std::abort();
        font = GetFontBlock(reinterpret_cast<const DataFileHeader*>(bytes.data()), 0);
    }
};

void WriteGlyphQuads(benchmark::State& state)
{
    static const BenchFont font;
    FormatState format;
    InitFormatState(format);
    format.main.gradient.enabled = 1; // a vertical gradient, so colours differ per vertex
    format.main.gradient.color2[0] = 1.0f;
    const FontSlot slot = {font.font, 1.0f, 0.0f};
    std::vector<int32_t> glyphs(kGlyphsPerRun);
    std::vector<Point2> positions(kGlyphsPerRun);
    std::vector<Matrix2> matrices(kGlyphsPerRun);
    for (int32_t i = 0; i < kGlyphsPerRun; ++i)
    {
        glyphs[i] = 1 + i % 64;
        positions[i] = Point2(float(i % 128) * 9.5f, float(i / 128) * 19.0f);
        matrices[i] = Matrix2(16.0f, 3.2f, 0.0f, 16.0f);
    }
    // Vertex numbers stay below 65536 with 16-bit indices: 4096 quads of 4 vertices is 16384.
    std::vector<uint8_t> vertices(size_t(kGlyphsPerRun) * 4 * sizeof(GlyphVertex));
    std::vector<uint8_t> indices(size_t(kGlyphsPerRun) * 6 * sizeof(uint16_t));
    Box2 bounds;
    GeometryBuffer written;

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        GeometryBuffer buffer;
        buffer.vertexData = vertices.data();
        buffer.indexData = indices.data();
        BuildGlyphs(1, &slot, &format, kGlyphsPerRun, nullptr, glyphs.data(), positions.data(), matrices.data(),
                    nullptr, &buffer, &bounds);
        written = buffer;
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double> ours = std::chrono::steady_clock::now() - start;
    // The peer copies exactly what one run writes; anything else makes the comparison void.
    if (written.vertexOffset != vertices.size() || written.indexOffset != indices.size())
    {
        state.SkipWithError("the run did not write every quad");
        return;
    }

    // The peer: the same number of bytes copied from one buffer to another.
    std::vector<uint8_t> source(vertices.size() + indices.size(), 1);
    std::vector<uint8_t> target(source.size());
    const double peer = SecondsPerRun(state.iterations(), [&] {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    });
    state.SetItemsProcessed(state.iterations() * kGlyphsPerRun);
    state.SetBytesProcessed(state.iterations() * int64_t(kGlyphsPerRun * kQuadBytes));
    state.counters["vs_memcpy"] = peer / (ours.count() / double(state.iterations()));
    state.counters["memcpy_GBps"] = double(source.size()) / peer * 1e-9;
}
BENCHMARK(WriteGlyphQuads);

} // namespace
