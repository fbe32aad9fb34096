// Text analysis throughput: ParseString (decoding, character properties, direction runs and
// bracket mirroring) against ICU's bidi analysis of the same text (conversion to UTF-16,
// paragraph levels, run count and the visual runs); both report characters per second and the
// ratio vorn / peer is printed at the end. LayoutString adds glyph mapping through one font and
// the substitution passes; it has no peer.
#include "renderer/text/TextAnalysis.h"
#include "support/FontBuilder.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unicode/ubidi.h>
#include <unicode/ustring.h>

namespace
{

using namespace Vorn;

// Mixed left-to-right and Hebrew words with brackets and digits, about 16 000 characters.
std::string MakeText()
{
    // Each pass of the loop appends one of these eight words in turn, followed by a space.
    const char* words[] = {"layout", "(\xD7\x90\xD7\x91\xD7\x92)", "text", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
                           "1234", "[glyph]", "\xD7\x93\xD7\x94", "band"};
    std::string text;
    // The bound counts UTF-8 bytes, not characters, so the character count stays below 24000
    // wherever a word holds multi-byte sequences. The loop stops at the first check after the text
    // has reached 24000 bytes, so the text ends with a space and can run a few bytes past the
    // bound.
    for (int i = 0; text.size() < 24000; ++i)
    {
        text += words[i % 8];
        text += ' ';
    }
    return text;
}

// Text, font and layout storage that all three benchmarks share. The layout storage is kept on the
// heap, and each benchmark takes a fresh layout from it through InitTextLayoutStorage.
struct Fixture
{
    std::string text = MakeText();
    std::vector<uint8_t> font;
    FontSlot slot = {};
    std::unique_ptr<TextLayoutStorage> storage = std::make_unique<TextLayoutStorage>();
    FormatState format;

    Fixture()
    {
        FontBuilder builder;
        // Every code point from 0x20 to 0x7E gets its own glyph with an empty outline.
        for (uint32_t c = 0x20; c < 0x7F; ++c)
            builder.Map(c, builder.AddGlyph(Outline{}, 0.5f));
        for (uint32_t c = 0x5D0; c < 0x5EB; ++c)
            builder.Map(c, builder.AddGlyph(Outline{}, 0.5f));
        font = builder.Build();
        // slot.font points into the bytes of font, so that vector must not be rebuilt or resized
        // while the slot is in use. Both live together in the one static fixture.
        slot.font = reinterpret_cast<const FontBlock*>(font.data() + 80);
        slot.scale = 1.0f;
        InitFormatState(format);
        // Assigning the flags replaces whatever InitFormatState set, so only bidi analysis is
        // switched on.
        format.flags = kFormatBidi;
    }
};

// Built on the first call and then reused, so the font and text are made once for the whole run.
Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// These stay 0 until their benchmark has run, and the Ratio destructor reads them after every
// benchmark has finished.
double vornRate = 0.0;
double peerRate = 0.0;

void BM_ParseString(benchmark::State& state)
{
    Fixture& f = GetFixture();
    TextLayout* layout = InitTextLayoutStorage(*f.storage);
    int64_t characters = 0;
    // Characters are summed over all iterations, and the kIsRate counter divides that total by the
    // measured time.
    for (auto _ : state)
    {
        ParseString(*layout, f.format, f.text.c_str(), -1);
        characters += layout->characterCount;
        // Reading a character from the middle keeps the parse result in use, so it cannot be
        // optimised away.
        benchmark::DoNotOptimize(layout->characters[layout->characterCount / 2]);
    }
    state.counters["chars/s"] = benchmark::Counter(double(characters), benchmark::Counter::kIsRate);
    vornRate = state.counters["chars/s"];
}

void BM_LayoutString(benchmark::State& state)
{
    Fixture& f = GetFixture();
    TextLayout* layout = InitTextLayoutStorage(*f.storage);
    int64_t characters = 0;
    for (auto _ : state)
    {
        LayoutString(1, &f.slot, nullptr, f.format, f.text.c_str(), -1, nullptr, layout);
        characters += layout->characterCount;
        benchmark::DoNotOptimize(layout->glyphs[layout->glyphCount / 2]);
    }
    state.counters["chars/s"] = benchmark::Counter(double(characters), benchmark::Counter::kIsRate);
}

void BM_IcuBidi(benchmark::State& state)
{
    Fixture& f = GetFixture();
    // A UTF-8 sequence never turns into more UTF-16 units than it has bytes, so the text's byte
    // count plus one for the terminator is always enough room.
    std::vector<UChar> units(f.text.size() + 1);
    // The object is sized once for the longest paragraph, so the loop reuses it instead of opening
    // a new one each time.
    UBiDi* bidi = ubidi_openSized(int32_t(units.size()), 0, nullptr);
    int64_t characters = 0;
    for (auto _ : state)
    {
        UErrorCode error = U_ZERO_ERROR;
        int32_t length = 0;
        // The conversion sits inside the timed loop, so ICU pays for decoding just as ParseString
        // does. A source length of -1 tells ICU the text is NUL-terminated.
        u_strFromUTF8(units.data(), int32_t(units.size()), &length, f.text.c_str(), -1, &error);
        // UBIDI_LTR fixes the paragraph level at left-to-right instead of detecting it from the
        // text.
        ubidi_setPara(bidi, units.data(), length, UBIDI_LTR, nullptr, &error);
        const int32_t runs = ubidi_countRuns(bidi, &error);
        int32_t sum = 0;
        for (int32_t r = 0; r < runs; ++r)
        {
            int32_t start = 0, runLength = 0;
            ubidi_getVisualRun(bidi, r, &start, &runLength);
            sum += runLength;
        }
        benchmark::DoNotOptimize(sum);
        // The count is in UTF-16 units, the same units ICU analysed.
        characters += length;
    }
    ubidi_close(bidi);
    state.counters["chars/s"] = benchmark::Counter(double(characters), benchmark::Counter::kIsRate);
    peerRate = state.counters["chars/s"];
}

BENCHMARK(BM_ParseString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IcuBidi)->Unit(benchmark::kMicrosecond);

// This global is destroyed when the program exits, after the benchmarks have run, so the printed
// line comes last. Nothing is printed when the ICU benchmark did not run.
struct Ratio
{
    ~Ratio()
    {
        if (peerRate > 0.0)
            std::printf("ParseString / ICU bidi characters per second: %.2f\n", vornRate / peerRate);
    }
} ratio;

} // namespace
