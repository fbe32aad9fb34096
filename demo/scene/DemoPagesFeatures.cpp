// Pages 0-4: typographic features, each row a title and the feature off and on.
#include "demo/scene/SceneBuilder.h"
#include "renderer/shader/RenderFlags.h"

namespace Vorn
{
namespace
{

// The font-styles block: rows for the font keys 0, 'ital', 'bold' and 'code', each falling back
// to the emoji font in slot 4.
const uint32_t kFontStyleKeys[4] = {0, 'ital', 'bold', 'code'};
// Each pair gives a key's own slot, then the fallback slot 4. For example, 'bold' (key index 2)
// maps to slots 2 and 4.
const uint8_t kFontStyleSlots[8] = {0, 4, 1, 4, 2, 4, 3, 4};
// The 4 and 2 match the four keys and the two slots listed per key.
const FontMap kFontStyleMap = {4, 2, kFontStyleKeys, kFontStyleSlots};

// The samples of one feature row, left first.
struct FeatureRow
{
    // The row's page, the y of its title and samples, and how many of the samples to add. A row
    // with a count of 1 ignores its second entry.
    int8_t page;
    float y;
    PageSampleId samples[2];
    int32_t sampleCount;
};

// Rows of one page must stay together and in page order. BuildTypographyPages adds a header each
// time the page changes, so a page split across the table would get a second header.
const FeatureRow kFeatureRows[] = {
    {0, -45.0f, {kSampleFontStyles, kSampleFontStyles}, 1},
    {0, -10.0f, {kSampleStretch, kSampleSkew}, 2},
    {0, 25.0f, {kSampleUnderline, kSampleStrike}, 2},
    {0, 60.0f, {kSampleTrackTight, kSampleTrackLoose}, 2},
    {0, 95.0f, {kSampleEmojiFlat, kSampleEmojiLayers}, 2},
    {0, 130.0f, {kSampleSkinTonesHand, kSampleSkinTonesProfession}, 2},
    {1, -45.0f, {kSampleKerningOff, kSampleKerningOn}, 2},
    {1, -10.0f, {kSampleLigaturesOff, kSampleLigaturesOn}, 2},
    {1, 25.0f, {kSampleMarksOff, kSampleMarksOn}, 2},
    {1, 60.0f, {kSampleSmallCapsOff, kSampleSmallCapsOn}, 2},
    {1, 95.0f, {kSampleStyleDefault, kSampleStyleThree}, 2},
    {1, 130.0f, {kSampleCaseFormsOff, kSampleCaseFormsOn}, 2},
    {2, -45.0f, {kSampleInferiors, kSampleSuperior}, 2},
    {2, -10.0f, {kSampleScriptDown, kSampleScriptUp}, 2},
    {2, 25.0f, {kSampleOrdinalsOff, kSampleOrdinalsOn}, 2},
    {2, 60.0f, {kSampleFractionOff, kSampleFractionOn}, 2},
    {2, 95.0f, {kSampleLiningFigures, kSampleOldStyleFigures}, 2},
    {2, 130.0f, {kSampleTabularFigures, kSampleProportionalFigures}, 2},
};

// The font-styles sample goes through the style font map as a single line. Every other sample goes
// through AddSample with the builder's current format.
void AddFeatureSample(SceneBuilder& builder, PageSampleId id)
{
    const PageSampleText& sample = kPageSampleTexts[id];
    if (id == kSampleFontStyles)
    {
        builder.AddMultiFontText(sample.page, sample.fontCount, sample.fonts, &kFontStyleMap, sample.text, sample.x,
                                 sample.y, kLayoutSingleLine, 0.0f);
        return;
    }
    // The flat emoji sample alone draws its colour glyphs in one colour.
    const uint32_t flags = builder.format.flags;
    // The flags are saved above and restored after the sample, so kFormatNoLayers never reaches
    // the next sample.
    if (id == kSampleEmojiFlat)
        builder.format.flags |= kFormatNoLayers;
    builder.AddSample(id);
    builder.format.flags = flags;
}

// Right-to-left samples are white on the page and drawn with the inverse coverage, whose
// minimum blend darkens the white page where they cover it.
void BeginWhiteRightToLeft(FormatState& format, uint32_t directionFlags)
{
    // A zero directionFlags adds no direction, so any direction the caller set stays in force.
    format.flags |= directionFlags;
    format.renderFlags |= kRenderInverseCoverage;
    SetColor(format.main.gradient.color, 1.0f, 1.0f, 1.0f, 1.0f);
}

void EndWhiteRightToLeft(FormatState& format)
{
    // Both direction flags are cleared whichever were set, and the colour goes back to opaque
    // black whatever it was before.
    format.flags &= ~(kFormatRightToLeft | kFormatBidi);
    format.renderFlags &= ~uint32_t(kRenderInverseCoverage);
    SetColor(format.main.gradient.color, 0.0f, 0.0f, 0.0f, 1.0f);
}

// sRGB (0, 160, 0), (0, 160, 255), (255, 192, 0) and (192, 0, 0) in linear form.
constexpr float kLinear160 = 0.351532f;
// Only these two levels are needed, because 0 and 255 map to 0.0 and 1.0.
constexpr float kLinear192 = 0.527115f;

} // namespace

void BuildTypographyPages(SceneBuilder& builder)
{
    // Starting at -1, no page index matches, so the first row always adds its page's header.
    int32_t page = -1;
    for (const FeatureRow& row : kFeatureRows)
    {
        if (row.page != page)
        {
            page = row.page;
            builder.AddHeader(page);
        }
        builder.AddRowTitle(page, row.y);
        for (int32_t i = 0; i < row.sampleCount; ++i)
            AddFeatureSample(builder, row.samples[i]);
    }
}

void BuildScriptPage(SceneBuilder& builder)
{
    // Row titles at y -45, 30, 85 and 125, each followed by that row's samples.
    constexpr int32_t kPage = 3;
    FormatState& format = builder.format;
    builder.AddHeader(kPage);

    builder.AddRowTitle(kPage, -45.0f);
    builder.AddSample(kSampleGreek);
    builder.AddSample(kSampleRussian);
    builder.AddSample(kSampleChinese);

    builder.AddRowTitle(kPage, 30.0f);
    BeginWhiteRightToLeft(format, kFormatBidi);
    builder.AddSample(kSampleArabic);
    builder.AddSample(kSampleHebrew);
    EndWhiteRightToLeft(format);

    builder.AddRowTitle(kPage, 85.0f);
    // The isolated Arabic forms get bidi while staying black. Begin with 0 then turns only the
    // joined form white. End clears kFormatBidi again, so the joining note is laid out without it.
    format.flags |= kFormatBidi;
    builder.AddSample(kSampleArabicIsolated);
    BeginWhiteRightToLeft(format, 0);
    builder.AddSample(kSampleArabicJoined);
    EndWhiteRightToLeft(format);
    builder.AddSample(kSampleJoiningNote);

    builder.AddRowTitle(kPage, 125.0f);
    BeginWhiteRightToLeft(format, kFormatRightToLeft | kFormatBidi);
    builder.AddSample(kSampleBidirectional);
    EndWhiteRightToLeft(format);
}

void BuildEffectsPage(SceneBuilder& builder)
{
    constexpr int32_t kPage = 4;
    FormatState& format = builder.format;
    builder.AddHeader(kPage);
    builder.AddRowTitle(kPage, -30.0f);

    // The effect samples keep their look with the weight toggle off as on.
    format.renderFlags &= ~uint32_t(kRenderWeight);
    format.size = 15.0f;

    // The shadow sits 0.02 right and 0.04 down with 248/255 opacity. The main fill runs as a
    // gradient from green (0, 160, 0) to (0, 160, 255).
    format.effect = kEffectShadow;
    format.shadow.offset[0] = 0.02f;
    format.shadow.offset[1] = 0.04f;
    SetColor(format.shadow.gradient.color, 0.0f, 0.0f, 0.0f, 248.0f / 255.0f);
    SetColor(format.main.gradient.color, 0.0f, kLinear160, 0.0f, 1.0f);
    SetColor(format.main.gradient.color2, 0.0f, kLinear160, 1.0f, 1.0f);
    format.main.gradient.gcoord[0] = 0.6f;
    format.main.gradient.gcoord[1] = -0.2f;
    format.main.gradient.enabled = 1;
    builder.AddSample(kSampleEffectShadow);

    // The outline has no offset and a black-to-red gradient. The main colour becomes the orange
    // (255, 192, 0), now without a gradient, and the letters are tracked 0.04 apart.
    format.effect = kEffectOutline;
    format.outline.offset[0] = 0.0f;
    format.outline.offset[1] = 0.0f;
    SetColor(format.outline.gradient.color, 0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(format.outline.gradient.color2, 1.0f, 0.0f, 0.0f, 1.0f);
    format.outline.gradient.gcoord[0] = 0.0f;
    format.outline.gradient.gcoord[1] = 1.0f;
    format.outline.gradient.enabled = 1;
    SetColor(format.main.gradient.color, 1.0f, kLinear192, 0.0f, 1.0f);
    format.main.gradient.enabled = 0;
    format.track = 0.04f;
    builder.AddSample(kSampleEffectOutline);

    // The outline and shadow settings carry over. The shadow becomes lighter at 192/255 and the
    // outline loses its gradient, leaving it black.
    format.effect = kEffectOutlineShadow;
    SetColor(format.main.gradient.color, kLinear192, 0.0f, 0.0f, 1.0f);
    format.shadow.gradient.color[3] = 192.0f / 255.0f;
    format.outline.gradient.enabled = 0;
    builder.AddSample(kSampleEffectBoth);

    // These lines undo the effect settings for the circle sample: the weight flag returns if the
    // scene has it, the colour goes to black (alpha is still 1), and the size, track and effect go
    // back. The shadow and outline values stay set but go unused while effect is 0.
    format.renderFlags |= builder.sceneFlags;
    format.main.gradient.color[0] = 0.0f;
    format.main.gradient.color[1] = 0.0f;
    format.main.gradient.color[2] = 0.0f;
    format.size = 12.0f;
    format.track = 0.0f;
    format.effect = 0;

    builder.AddRowTitle(kPage, 50.0f);
    // kLayoutPerGlyph lets CircleGlyphTransform place each glyph of the sample on its own.
    builder.AddSample(kSampleCircle, kLayoutPerGlyph, CircleGlyphTransform);
}

} // namespace Vorn
