// The text pipeline from UTF-8 to vertices (analysis and glyph mapping, justified line breaking,
// counting and geometry building) on a 100 KB English text and a 20 KB mixed Arabic, Hebrew
// and Latin text, against HarfBuzz shaping the same texts with the same TrueType font
// (positions only, one shaping run per text). Our font is the same TrueType font converted by
// the font converter (every glyph compiled, its 'kern' pairs kept).
// Reported: glyphs per second for both, and "vs_harfbuzz", our rate over HarfBuzz's; and
// "layout_hash", a hash of every glyph entry, line record, vertex and index of our run, so that
// two builds can be shown to lay the texts out identically (compare it with
// --benchmark_format=json, which prints it whole).
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "renderer/text/LineBreaking.h"
#include "renderer/text/LineGeometry.h"
#include "renderer/text/TextAnalysis.h"
#include "tools/fonts/FontConvert.h"

#include <benchmark/benchmark.h>
#include <hb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace Vorn;

// The converter and HarfBuzz both read this same file, so the two sides share their glyphs and
// metrics.
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Licence texts that every Debian system carries, repeated up to 100 KB.
std::string EnglishText()
{
    const char* files[] = {"GPL-3", "GPL-2", "LGPL-2.1", "MPL-2.0", "Apache-2.0", "GFDL-1.3"};
    std::string text;
    // Appends all six licences again until there are at least 100000 bytes, then trims the text to
    // exactly that length.
    while (text.size() < 100000)
    {
        for (const char* name : files)
            text += ReadFile((std::string("/usr/share/common-licenses/") + name).c_str());
    }
    text.resize(100000);
    // The cut can land inside a multi-byte character, so trailing continuation bytes (those with
    // top bits 10) are dropped.
    while (!text.empty() && (uint8_t(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    return text;
}

// Sentences of Arabic and Hebrew words with Latin words and numbers between them, 20 KB.
std::string MixedText()
{
    // There are 20 words, which is why the random index below is taken modulo 20.
    const char* words[] = {"مرحبا", "كتاب", "العالم", "سلام", "مدينة", "شمس", "قمر", "بحر", "שלום", "עולם",
                           "ספר", "מים", "אור", "בית", "ירושלים", "vorn", "text", "2024", "17", "(GPU)"};
    std::string text;
    // A fixed seed and a linear congruential step make the same text on every run, which keeps
    // layout_hash comparable between builds. The index takes bits 16 and up because the low bits
    // of such a generator repeat quickly.
    uint32_t seed = 12345;
    int wordsInParagraph = 0;
    while (text.size() < 20000)
    {
        seed = seed * 1664525u + 1013904223u;
        text += words[(seed >> 16) % 20];
        ++wordsInParagraph;
        // A full stop follows every twelfth word of a paragraph.
        if (wordsInParagraph % 12 == 0)
            text += ".";
        // Once a paragraph passes 60 words, each word ends it with a line feed when the low three
        // bits of the seed are zero, and the word count then starts again from zero.
        text += wordsInParagraph > 60 && (seed & 7) == 0 ? "\n" : " ";
        if (text.back() == '\n')
            wordsInParagraph = 0;
    }
    return text;
}

// The TrueType font converted whole by the font converter.
struct BenchFont
{
    // Owns the converted font, and slot points into these bytes.
    std::vector<uint8_t> bytes;
    FontSlot slot;

    BenchFont()
    {
        FontConvertReport report;
        std::string error;
        // Every benchmark depends on this font, so a failed conversion or validation aborts the
        // run instead of carrying on.
        if (!ConvertFont(kFontPath, FontConvertSettings(), &bytes, &report, &error) ||
            ValidateFontFile(bytes.data(), bytes.size()) != kResultOkay)
        {
            std::fprintf(stderr, "cannot convert %s: %s\n", kFontPath, error.c_str());
            std::abort();
        }
        // The slot takes font block 0 of the converted file at scale 1.
        slot = {GetFontBlock(reinterpret_cast<const DataFileHeader*>(bytes.data()), 0), 1.0f, 0.0f};
    }
};

// Converted on the first call only; both texts share the result.
const BenchFont& ConvertedFont()
{
    static const BenchFont font;
    return font;
}

// Pieces of a text that fit one layout, cut after line feeds.
std::vector<std::string> Chunks(const std::string& text)
{
    std::vector<std::string> chunks;
    size_t start = 0;
    while (start < text.size())
    {
        // Looks for the last line feed at or before 12000 bytes past start. When the rest of the
        // text fits within that, the chunk takes all of it. For example, with a line feed at 9000
        // and start at 0, the first chunk is bytes 0 to 9000, line feed included, and the next
        // chunk starts at 9001.
        size_t end = start + 12000 < text.size() ? text.rfind('\n', start + 12000) : text.size();
        // When no line feed lies after start, the text is cut hard at 12000 bytes.
        if (end == std::string::npos || end <= start)
            end = start + 12000 < text.size() ? start + 12000 : text.size();
        else if (end < text.size())
            ++end;
        chunks.push_back(text.substr(start, end - start));
        start = end;
    }
    return chunks;
}

// These go to BreakLines with their counts: two break characters, one hard break, one hanging
// character. The justify list goes to the format state.
const uint32_t kBreakList[] = {' ', '-'};
const uint32_t kHardList[] = {'\n'};
const uint32_t kHangList[] = {' '};
const uint32_t kJustifyList[] = {' '};

struct Pipeline
{
    std::unique_ptr<TextLayoutStorage> storage = std::make_unique<TextLayoutStorage>();
    TextLayout* layout = InitTextLayoutStorage(*storage);
    // Room for 4096 lines per chunk; the breaking loop never writes past this.
    std::vector<LineRecord> lines = std::vector<LineRecord>(4096);
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;
    bool hashing = false;
    // The FNV-1a 32-bit offset basis. The hash builds up over every chunk of each hashing run.
    uint32_t hash = 2166136261u;

    // FNV-1a over the bytes.
    void Hash(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 16777619u;
    }

    // Glyph entries laid out.
    int64_t Run(const BenchFont& font, const std::vector<std::string>& chunks, bool bidi)
    {
        FormatState format;
        InitFormatState(format);
        // Justification is always on; bidi analysis is added only for the mixed text.
        format.flags = kFormatJustify | (bidi ? kFormatBidi : 0);
        format.justifyCount = 1;
        format.justifyList = kJustifyList;
        int64_t glyphs = 0;
        for (const std::string& chunk : chunks)
        {
            LayoutString(1, &font.slot, nullptr, format, chunk.c_str(), int32_t(chunk.size()), nullptr, layout);
            glyphs += layout->glyphCount;
            int32_t lineCount = 0;
            // Lines are broken in batches of up to 256 at a 600-unit width, and each batch carries
            // on from the last record of the one before. A batch with fewer than 256 lines means
            // the chunk is finished; at most 16 full batches fit in 4096 records.
            while (lineCount < int32_t(lines.size()))
            {
                const LineRecord* previous = lineCount > 0 ? &lines[size_t(lineCount) - 1] : nullptr;
                const int32_t n = BreakLines(*layout, 1, &font.slot, 600.0f, 2, kBreakList, 1, kHardList, 1, kHangList,
                                             256, &lines[size_t(lineCount)], previous);
                lineCount += n;
                if (n < 256)
                    break;
            }
            int32_t vertexCount;
            int32_t triangleCount;
            // Counting first gives the vertex and triangle totals that size the buffers before
            // BuildTextLines writes them.
            CountTextGeometry(*layout, 1, &font.slot, 0, lineCount, lines.data(), &vertexCount, &triangleCount,
                              nullptr);
            GeometryBuffer buffer;
            // The index width has to be set before IndexSize is used to size the index buffer.
            buffer.indexType = kIndexType32;
            // The buffers only grow: a caller keeps its vertex memory from text to text.
            vertices.resize(std::max(vertices.size(), size_t(vertexCount) * VertexSize(buffer)));
            indices.resize(std::max(indices.size(), size_t(triangleCount) * 3 * IndexSize(buffer)));
            buffer.vertexData = vertices.data();
            buffer.indexData = indices.data();
            const float position[2] = {0.0f, 0.0f};
            BuildTextLines(*layout, 1, &font.slot, 0, lineCount, lines.data(), position, 600.0f, &buffer, nullptr,
                           nullptr);
            benchmark::DoNotOptimize(vertices.data());
            // Hashing runs only on the extra pass after timing, so it never adds to the measured
            // time.
            if (hashing)
            {
                Hash(layout->glyphs, sizeof(GlyphEntry) * size_t(layout->glyphCount + 1));
                Hash(lines.data(), sizeof(LineRecord) * size_t(lineCount));
                Hash(vertices.data(), size_t(vertexCount) * VertexSize(buffer));
                Hash(indices.data(), size_t(triangleCount) * 3 * IndexSize(buffer));
            }
        }
        // The sum is over all chunks for a single pass.
        return glyphs;
    }
};

struct HarfBuzz
{
    // Members start in the order they are declared, each built from the one before, and the
    // destructor frees them in reverse.
    hb_blob_t* blob = hb_blob_create_from_file(kFontPath);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buffer = hb_buffer_create();

    // With a scale of 16 × 64 = 1024 on both axes, glyph positions come out in those units.
    HarfBuzz() { hb_font_set_scale(font, 16 * 64, 16 * 64); }
    ~HarfBuzz()
    {
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }

    // Glyphs shaped.
    int64_t Run(const std::string& text)
    {
        // Clearing the buffer keeps its memory. The whole text is then shaped as a single run,
        // line feeds and all, with direction, script and language guessed once from its contents.
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, text.c_str(), int(text.size()), 0, int(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        benchmark::DoNotOptimize(positions);
        return int64_t(count);
    }
};

struct BenchText
{
    std::string text;
    std::vector<std::string> chunks;
    const BenchFont& font = ConvertedFont();
    bool bidi;

    // chunks is built from text, so text must stay declared before chunks for the member order to
    // hold.
    BenchText(std::string t, bool b) : text(std::move(t)), chunks(Chunks(text)), bidi(b) {}
};

const BenchText& English()
{
    static const BenchText text(EnglishText(), false);
    return text;
}

const BenchText& Mixed()
{
    static const BenchText text(MixedText(), true);
    return text;
}

// Returns the mean wall-clock time of one call across runs calls.
template <typename F>
double SecondsPerRun(int64_t runs, F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < runs; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(runs);
}

void RunPipeline(benchmark::State& state, const BenchText& text)
{
    Pipeline pipeline;
    HarfBuzz harfBuzz;
    int64_t glyphs = 0;
    // glyphs is assigned rather than added, so it ends up as the glyph count of a single pass.
    for (auto _ : state)
        glyphs = pipeline.Run(text.font, text.chunks, text.bidi);
    // Both sides are timed again with the same clock and the same number of passes as the library
    // loop, so the two rates can be compared.
    const double ours = SecondsPerRun(state.iterations(), [&] { pipeline.Run(text.font, text.chunks, text.bidi); });
    int64_t shaped = 0;
    const double peer = SecondsPerRun(state.iterations(), [&] { shaped = harfBuzz.Run(text.text); });
    state.counters["glyphs_per_s"] = double(glyphs) / ours;
    state.counters["harfbuzz_glyphs_per_s"] = double(shaped) / peer;
    // A value above 1 means our pipeline is faster. For example, 50000 glyphs in 5 ms against
    // 50000 in 10 ms gives 1e7 / 5e6 = 2.
    state.counters["vs_harfbuzz"] = (double(glyphs) / ours) / (double(shaped) / peer);
    // One extra pass with hashing on, after the timing, gives a hash of a single complete layout.
    pipeline.hashing = true;
    pipeline.Run(text.font, text.chunks, text.bidi);
    // A 32-bit hash fits exactly in a double, so the JSON output shows it whole.
    state.counters["layout_hash"] = double(pipeline.hash);
    state.SetBytesProcessed(state.iterations() * int64_t(text.text.size()));
}

void EnglishToVertices(benchmark::State& state) { RunPipeline(state, English()); }
void MixedToVertices(benchmark::State& state) { RunPipeline(state, Mixed()); }

void HarfBuzzShaping(benchmark::State& state, const BenchText& text)
{
    HarfBuzz harfBuzz;
    int64_t glyphs = 0;
    for (auto _ : state)
        glyphs += harfBuzz.Run(text.text);
    // glyphs is summed over iterations here, unlike RunPipeline, because the kIsRate counter
    // divides the total by the time.
    state.counters["glyphs_per_s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}

void HarfBuzzEnglish(benchmark::State& state) { HarfBuzzShaping(state, English()); }
void HarfBuzzMixed(benchmark::State& state) { HarfBuzzShaping(state, Mixed()); }

} // namespace

// Each pipeline benchmark is registered right before the HarfBuzz benchmark for the same text, so
// each pair runs back to back.
BENCHMARK(EnglishToVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(HarfBuzzEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK(MixedToVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(HarfBuzzMixed)->Unit(benchmark::kMillisecond);
