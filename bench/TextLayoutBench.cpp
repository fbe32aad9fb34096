// The text pipeline from UTF-8 to vertices (analysis and glyph mapping, justified line breaking,
// counting and geometry building) on a 100 KB English text and a 20 KB mixed Arabic, Hebrew
// and Latin text, against HarfBuzz shaping the same texts with the same TrueType font
// (positions only, one shaping run per text). Our font is built in memory from the TrueType
// font's character map, advances, glyph boxes and kerning pairs, read through FreeType; each
// glyph's outline is its box, so the geometry writers run for every visible glyph.
// Reported: glyphs per second for both, and "vs_harfbuzz", our rate over HarfBuzz's.
#include "renderer/FontFile.h"
#include "renderer/LineBreaking.h"
#include "renderer/LineGeometry.h"
#include "renderer/TextAnalysis.h"
#include "support/FontBuilder.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace Vorn;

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
    while (text.size() < 100000)
    {
        for (const char* name : files)
            text += ReadFile((std::string("/usr/share/common-licenses/") + name).c_str());
    }
    text.resize(100000);
    while (!text.empty() && (uint8_t(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    return text;
}

// Sentences of Arabic and Hebrew words with Latin words and numbers between them, 20 KB.
std::string MixedText()
{
    const char* words[] = {"مرحبا", "كتاب", "العالم", "سلام", "مدينة", "شمس", "قمر", "بحر", "שלום", "עולם",
                           "ספר", "מים", "אור", "בית", "ירושלים", "vorn", "text", "2024", "17", "(GPU)"};
    std::string text;
    uint32_t seed = 12345;
    int wordsInParagraph = 0;
    while (text.size() < 20000)
    {
        seed = seed * 1664525u + 1013904223u;
        text += words[(seed >> 16) % 20];
        ++wordsInParagraph;
        if (wordsInParagraph % 12 == 0)
            text += ".";
        text += wordsInParagraph > 60 && (seed & 7) == 0 ? "\n" : " ";
        if (text.back() == '\n')
            wordsInParagraph = 0;
    }
    return text;
}

std::set<uint32_t> CodePoints(const std::string& text)
{
    std::set<uint32_t> codes;
    for (size_t i = 0; i < text.size();)
    {
        const uint8_t c = uint8_t(text[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t code = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k)
            code = code << 6 | (uint8_t(text[i + size_t(k)]) & 0x3F);
        codes.insert(code);
        i += size_t(n);
    }
    return codes;
}

// The compiled font: the TrueType font's map, advances, boxes and kerning for the texts' characters.
struct BenchFont
{
    std::vector<uint8_t> bytes;
    FontSlot slot;

    explicit BenchFont(const std::set<uint32_t>& codes)
    {
        FT_Library library;
        FT_Face face;
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontPath, 0, &face) != 0)
        {
            std::fprintf(stderr, "cannot open %s\n", kFontPath);
            std::abort();
        }
        const float em = float(face->units_per_EM);
        FontBuilder builder;
        std::map<FT_UInt, int32_t> glyphs;
        for (uint32_t code : codes)
        {
            const FT_UInt index = FT_Get_Char_Index(face, code);
            if (index == 0)
                continue;
            auto found = glyphs.find(index);
            if (found == glyphs.end())
            {
                FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE);
                const FT_Glyph_Metrics& m = face->glyph->metrics;
                Outline outline;
                if (m.width > 0 && m.height > 0)
                {
                    const float x0 = float(m.horiBearingX) / em;
                    const float y1 = float(m.horiBearingY) / em;
                    outline = FontBuilder::Rectangle(x0, y1 - float(m.height) / em, x0 + float(m.width) / em, y1);
                }
                found = glyphs.emplace(index, builder.AddGlyph(outline, float(m.horiAdvance) / em)).first;
            }
            builder.Map(code, found->second);
        }
        if (FT_HAS_KERNING(face))
        {
            for (const auto& [left, leftGlyph] : glyphs)
                for (const auto& [right, rightGlyph] : glyphs)
                {
                    FT_Vector kern;
                    if (FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &kern) == 0 && kern.x != 0)
                        builder.AddKerning(rightGlyph, leftGlyph, float(kern.x) / em);
                }
        }
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        bytes = builder.Build();
        slot = {GetFontBlock(reinterpret_cast<const DataFileHeader*>(bytes.data()), 0), 1.0f, 0.0f};
    }
};

// Pieces of a text that fit one layout, cut after line feeds.
std::vector<std::string> Chunks(const std::string& text)
{
    std::vector<std::string> chunks;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = start + 12000 < text.size() ? text.rfind('\n', start + 12000) : text.size();
        if (end == std::string::npos || end <= start)
            end = start + 12000 < text.size() ? start + 12000 : text.size();
        else if (end < text.size())
            ++end;
        chunks.push_back(text.substr(start, end - start));
        start = end;
    }
    return chunks;
}

const uint32_t kBreakList[] = {' ', '-'};
const uint32_t kHardList[] = {'\n'};
const uint32_t kHangList[] = {' '};
const uint32_t kJustifyList[] = {' '};

struct Pipeline
{
    std::unique_ptr<TextLayoutStorage> storage = std::make_unique<TextLayoutStorage>();
    TextLayout* layout = InitTextLayoutStorage(*storage);
    std::vector<LineRecord> lines = std::vector<LineRecord>(4096);
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;

    // Glyph entries laid out.
    int64_t Run(const BenchFont& font, const std::vector<std::string>& chunks, bool bidi)
    {
        FormatState format;
        InitFormatState(format);
        format.flags = kFormatJustify | (bidi ? kFormatBidi : 0);
        format.justifyCount = 1;
        format.justifyList = kJustifyList;
        int64_t glyphs = 0;
        for (const std::string& chunk : chunks)
        {
            LayoutString(1, &font.slot, nullptr, format, chunk.c_str(), int32_t(chunk.size()), nullptr, layout);
            glyphs += layout->glyphCount;
            int32_t lineCount = 0;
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
            CountTextGeometry(*layout, 1, &font.slot, 0, lineCount, lines.data(), &vertexCount, &triangleCount,
                              nullptr);
            GeometryBuffer buffer;
            buffer.indexType = kIndexType32;
            vertices.resize(size_t(vertexCount) * VertexSize(buffer));
            indices.resize(size_t(triangleCount) * 3 * IndexSize(buffer));
            buffer.vertexData = vertices.data();
            buffer.indexData = indices.data();
            const float position[2] = {0.0f, 0.0f};
            BuildTextLines(*layout, 1, &font.slot, 0, lineCount, lines.data(), position, 600.0f, &buffer, nullptr,
                           nullptr);
            benchmark::DoNotOptimize(vertices.data());
        }
        return glyphs;
    }
};

struct HarfBuzz
{
    hb_blob_t* blob = hb_blob_create_from_file(kFontPath);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buffer = hb_buffer_create();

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
    BenchFont font;
    bool bidi;

    BenchText(std::string t, bool b) : text(std::move(t)), chunks(Chunks(text)), font(CodePoints(text)), bidi(b) {}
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
    for (auto _ : state)
        glyphs = pipeline.Run(text.font, text.chunks, text.bidi);
    const double ours = SecondsPerRun(state.iterations(), [&] { pipeline.Run(text.font, text.chunks, text.bidi); });
    int64_t shaped = 0;
    const double peer = SecondsPerRun(state.iterations(), [&] { shaped = harfBuzz.Run(text.text); });
    state.counters["glyphs_per_s"] = double(glyphs) / ours;
    state.counters["harfbuzz_glyphs_per_s"] = double(shaped) / peer;
    state.counters["vs_harfbuzz"] = (double(glyphs) / ours) / (double(shaped) / peer);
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
    state.counters["glyphs_per_s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}

void HarfBuzzEnglish(benchmark::State& state) { HarfBuzzShaping(state, English()); }
void HarfBuzzMixed(benchmark::State& state) { HarfBuzzShaping(state, Mixed()); }

} // namespace

BENCHMARK(EnglishToVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(HarfBuzzEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK(MixedToVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(HarfBuzzMixed)->Unit(benchmark::kMillisecond);
