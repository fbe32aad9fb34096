#include "tools/ShapingCheck.h"

#include "renderer/data/FontFile.h"
#include "renderer/text/GlyphLocation.h"
#include "renderer/text/TextAnalysis.h"
#include "renderer/unicode/UnicodeTables.h"

#include <cmath>
#include <memory>
#include <sstream>

namespace Vorn::Testing
{
namespace
{

constexpr uint32_t Tag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// The text engine's features and the OpenType features each one stands for, as the format
// directives name them ("comp", "slig", ... "smallcap", ...).
struct EngineFeature
{
    uint32_t bit;
    uint32_t tags[3];
};

constexpr EngineFeature kLigatureFeatures[] = {
    {kLigatureComp, {Tag("ccmp"), Tag("locl"), 0}},
    {kLigatureSlig, {Tag("liga"), Tag("clig"), 0}},
    {kLigatureRlig, {Tag("rlig"), Tag("calt"), Tag("rclt")}},
    {kLigatureDlig, {Tag("dlig"), 0, 0}},
    {kLigatureHlig, {Tag("hlig"), 0, 0}},
    {kLigatureAfrc, {Tag("afrc"), 0, 0}},
};

constexpr EngineFeature kAlternateFeatures[] = {
    {kAlternateHistorical, {Tag("hist"), 0, 0}},
    {kAlternateSmallCap, {Tag("smcp"), 0, 0}},
    {kAlternateCapSmall, {Tag("c2sc"), 0, 0}},
    {kAlternateTitling, {Tag("titl"), 0, 0}},
    {kAlternateUnicase, {Tag("unic"), 0, 0}},
    {kAlternateCaseForm, {Tag("case"), 0, 0}},
    {kAlternateSlashZero, {Tag("zero"), 0, 0}},
    {kAlternateFraction, {Tag("frac"), 0, 0}},
    {kAlternateDtls, {Tag("dtls"), 0, 0}},
    {kAlternateLining, {Tag("lnum"), 0, 0}},
    {kAlternateOldStyle, {Tag("onum"), 0, 0}},
    {kAlternateTabularFigures, {Tag("tnum"), 0, 0}},
    {kAlternateProportionalFigures, {Tag("pnum"), 0, 0}},
    {kAlternateSub, {Tag("subs"), 0, 0}},
    {kAlternateSup, {Tag("sups"), 0, 0}},
    {kAlternateInferior, {Tag("sinf"), 0, 0}},
    {kAlternateOrdinal, {Tag("ordn"), 0, 0}},
};

uint32_t StylisticSetTag(uint32_t set)
{
    return Tag("ss00") | ((set / 10) << 8) | (set % 10);
}

} // namespace

std::vector<std::pair<uint32_t, uint32_t>> FeaturesOfFormat(const FormatState& format)
{
    std::vector<std::pair<uint32_t, uint32_t>> features;
    const uint32_t ligatures = (format.flags & kFormatNoSequences) != 0 ? 0 : format.ligatureFlags;
    const uint32_t alternates = (format.flags & kFormatNoAlternates) != 0 ? 0 : format.alternateFlags;
    for (const EngineFeature& f : kLigatureFeatures)
    {
        for (uint32_t tag : f.tags)
        {
            if (tag != 0)
                features.emplace_back(tag, (ligatures & f.bit) != 0);
        }
    }
    for (const EngineFeature& f : kAlternateFeatures)
        features.emplace_back(f.tags[0], (alternates & f.bit) != 0);
    for (uint32_t set = 1; set <= 20; ++set)
        features.emplace_back(StylisticSetTag(set), (alternates & kAlternateStyle) != 0 && format.stylisticSet == set);
    features.emplace_back(Tag("kern"), (format.flags & kFormatNoKern) == 0);
    features.emplace_back(Tag("mark"), (format.flags & kFormatNoMark) == 0);
    features.emplace_back(Tag("mkmk"), (format.flags & kFormatNoMark) == 0);
    return features;
}

std::vector<ShapedRun> ShapeBoth(const ConvertedFont& font, const HarfBuzzShaper& shaper, const std::string& text,
                                 uint32_t extraFlags)
{
    auto storage = std::make_unique<TextLayoutStorage>();
    TextLayout* layout = InitTextLayoutStorage(*storage);
    FormatState format;
    InitFormatState(format);
    format.size = 1.0f;
    format.flags |= kFormatDirectives | extraFlags;
    const FontSlot slot = font.Slot();
    LayoutString(1, &slot, nullptr, format, text.c_str(), -1, nullptr, layout);

    const int32_t count = layout->glyphCount;
    std::vector<int32_t> glyphs(size_t(count) + 1);
    std::vector<Point2> positions(size_t(count) + 1);
    const float origin[2] = {0.0f, 0.0f};
    const int32_t placed = LocateGlyphs(*layout, nullptr, 1, &slot, origin, nullptr, glyphs.data(), positions.data(),
                                        nullptr, nullptr, nullptr, nullptr);

    // Each character's format and run.
    std::vector<int32_t> formatOf(size_t(layout->characterCount)), runOf(size_t(layout->characterCount));
    int32_t formatIndex = 0, runIndex = 0;
    for (int32_t c = 0; c < layout->characterCount; ++c)
    {
        const uint8_t flags = layout->characters[c].flags;
        formatIndex += (flags & kStyleNewFormat) != 0;
        runIndex += (flags & kStyleNewRun) != 0;
        formatOf[size_t(c)] = formatIndex;
        runOf[size_t(c)] = runIndex;
    }
    const float base = (layout->formats[0].flags & kFormatRightToLeft) != 0 ? -1.0f : 1.0f;

    std::vector<ShapedRun> runs(size_t(runIndex) + 1);
    std::vector<int32_t> firstCharacter(runs.size(), -1);
    for (int32_t c = 0; c < layout->characterCount; ++c)
    {
        ShapedRun& run = runs[size_t(runOf[size_t(c)])];
        if (firstCharacter[size_t(runOf[size_t(c)])] < 0)
            firstCharacter[size_t(runOf[size_t(c)])] = c;
        run.codes.push_back(layout->characters[c].codePoint);
    }
    for (size_t r = 0; r < runs.size(); ++r)
    {
        ShapedRun& run = runs[r];
        run.rightToLeft = layout->runs[r] * base < 0.0f;
        // Features: one range per feature value over the run's characters.
        const int32_t first = firstCharacter[r];
        for (size_t i = 0; i < run.codes.size(); ++i)
        {
            const auto features = FeaturesOfFormat(layout->formats[formatOf[size_t(first) + i]]);
            for (const auto& [tag, value] : features)
            {
                bool extended = false;
                for (ShapingFeature& f : run.features)
                {
                    if (f.tag == tag && f.end == i && f.value == value)
                    {
                        f.end = uint32_t(i + 1);
                        extended = true;
                        break;
                    }
                }
                if (!extended)
                    run.features.push_back(ShapingFeature{tag, value, uint32_t(i), uint32_t(i + 1)});
            }
        }
        const std::vector<ShapedGlyph> shaped = shaper.Shape(run.codes, run.rightToLeft, run.features);
        std::vector<ShapedGlyph> unkerned;
        if (run.rightToLeft)
        {
            std::vector<ShapingFeature> noKern = run.features;
            noKern.push_back(ShapingFeature{Tag("kern"), 0, 0, uint32_t(run.codes.size())});
            unkerned = shaper.Shape(run.codes, true, noKern);
        }
        for (size_t i = 0; i < shaped.size(); ++i)
        {
            const ShapedGlyph& g = shaped[i];
            const uint16_t properties = layout->characters[size_t(first) + g.cluster].properties;
            if ((properties & kCharControl) != 0)
                continue;
            run.reference.push_back(g);
            const bool comparable = unkerned.size() == shaped.size() && unkerned[i].glyph == g.glyph;
            run.kernShift.push_back(comparable ? g.advance - unkerned[i].advance : 0.0);
        }
    }

    // The engine's placed glyphs in entry order, in em units of their format's size.
    std::vector<float> runSize(runs.size(), 0.0f);
    int32_t k = 0;
    for (int32_t e = 0; e < count && k < placed; ++e)
    {
        const GlyphEntry& entry = layout->glyphs[e];
        if (IsInlineObjectGlyph(entry.glyph) || (layout->characters[entry.character].properties & kCharControl) != 0)
            continue;
        const int32_t glyph = glyphs[size_t(k)];
        const GlyphRecord* record = GetGlyphRecord(font.font, glyph);
        const size_t r = size_t(runOf[size_t(entry.character)]);
        const float size = layout->formats[entry.formatIndex].size;
        if (runSize[r] == 0.0f)
            runSize[r] = size;
        runs[r].mixedSizes = runs[r].mixedSizes || size != runSize[r];
        runs[r].engine.push_back(EngineGlyph{glyph, font.SourceGlyph(glyph), entry.character, record->markAnchorList != 0,
                                             positions[size_t(k)].x / runSize[r], -double(positions[size_t(k)].y) / runSize[r]});
        ++k;
    }
    return runs;
}

bool SameGlyphs(const ShapedRun& run)
{
    if (run.engine.size() != run.reference.size())
        return false;
    for (size_t i = 0; i < run.engine.size(); ++i)
    {
        if (run.engine[i].sourceGlyph != int32_t(run.reference[i].glyph))
            return false;
    }
    return true;
}

double PositionError(const ShapedRun& run, int32_t* worstGlyph)
{
    double worst = 0.0;
    if (run.engine.empty() || run.engine.size() != run.reference.size())
        return run.engine.size() == run.reference.size() ? 0.0 : 1e9;
    if (run.mixedSizes)
        return 1e9; // em positions of different sizes do not compare
    auto referenceX = [&](size_t i) { return run.reference[i].x + (i < run.kernShift.size() ? run.kernShift[i] : 0.0); };
    for (size_t i = 0; i < run.engine.size(); ++i)
    {
        const double dx = (run.engine[i].x - run.engine[0].x) - (referenceX(i) - referenceX(0));
        const double dy = run.engine[i].y - run.reference[i].y;
        const double error = std::max(std::fabs(dx), std::fabs(dy));
        if (error > worst)
        {
            worst = error;
            if (worstGlyph)
                *worstGlyph = int32_t(i);
        }
    }
    return worst;
}

std::string DescribeRun(const ShapedRun& run)
{
    std::ostringstream text;
    text << (run.rightToLeft ? "RTL" : "LTR") << " run of " << run.codes.size() << " characters\n  engine:  ";
    for (const EngineGlyph& g : run.engine)
        text << g.sourceGlyph << "@(" << g.x - run.engine[0].x << "," << g.y << ") ";
    text << "\n  HarfBuzz: ";
    for (const ShapedGlyph& g : run.reference)
        text << g.glyph << "@(" << g.x - run.reference[0].x << "," << g.y << ") ";
    return text.str();
}

} // namespace Vorn::Testing
