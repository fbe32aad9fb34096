#pragma once
// The words of the viewer's pages: page headers, row titles, and the sample texts of pages 0-4
// and 8 in one table. The table is plain data so that the font shaping checks can shape the
// very strings the pages draw, with the same fonts and features.
#include <cstdint>

namespace Vorn
{

// Font indices of the scene's fonts (the order of the font file names).
enum : uint8_t
{
    kFontSans = 0,
    kFontSerif = 1,
    kFontSerifItalic = 2,
    kFontSerifBold = 3,
    kFontMono = 4,
    kFontMath = 5,
    kFontEmoji = 6,
    kFontEmojiFallback = 7,
    kFontBook = 8,
    kFontDisplay = 9,
    kFontCjk = 10,
    kFontStory = 11,
    kFontDecorativeFirst = 12,
    kSceneFontCount = 18,
};

// The directive group that starts an annotation: small, blue, raised a little.
extern const char kAnnotationDirective[];

// One sample block of pages 0-4 and 8. The block's text is text, then (when note is not null)
// noteDirective and note.
struct PageSampleText
{
    int8_t page;
    int8_t fontCount;          // 1, or 5 for the font-styles block with its font map
    uint8_t fonts[5];          // font index of each slot, slot order
    float x, y;                // block position, world units
    const char* text;          // UTF-8 with format directives, the sample itself
    const char* noteDirective; // directive group before the note (kAnnotationDirective or a variant)
    const char* note;          // parenthesised note after the sample, with its leading space; or null
    // OpenType features the sample's directives select for its text, as space-separated words
    // "tag" (on) or "-tag" (off); "" when the font's defaults apply.
    const char* features;
};

// Sample identifiers: the index of each sample in kPageSampleTexts.
enum PageSampleId : int32_t
{
    kSampleFontStyles,
    kSampleStretch,
    kSampleSkew,
    kSampleUnderline,
    kSampleStrike,
    kSampleTrackTight,
    kSampleTrackLoose,
    kSampleEmojiFlat,
    kSampleEmojiLayers,
    kSampleSkinTonesHand,
    kSampleSkinTonesProfession,
    kSampleKerningOff,
    kSampleKerningOn,
    kSampleLigaturesOff,
    kSampleLigaturesOn,
    kSampleMarksOff,
    kSampleMarksOn,
    kSampleSmallCapsOff,
    kSampleSmallCapsOn,
    kSampleStyleDefault,
    kSampleStyleThree,
    kSampleCaseFormsOff,
    kSampleCaseFormsOn,
    kSampleInferiors,
    kSampleSuperior,
    kSampleScriptDown,
    kSampleScriptUp,
    kSampleOrdinalsOff,
    kSampleOrdinalsOn,
    kSampleFractionOff,
    kSampleFractionOn,
    kSampleLiningFigures,
    kSampleOldStyleFigures,
    kSampleTabularFigures,
    kSampleProportionalFigures,
    kSampleGreek,
    kSampleRussian,
    kSampleChinese,
    kSampleArabic,
    kSampleHebrew,
    kSampleArabicIsolated,
    kSampleArabicJoined,
    kSampleJoiningNote,
    kSampleBidirectional,
    kSampleEffectShadow,
    kSampleEffectOutline,
    kSampleEffectBoth,
    kSampleCircle,
    kSampleProfessionsMen,
    kSampleProfessionsWomen,
    kPageSampleCount
};

extern const PageSampleText kPageSampleTexts[kPageSampleCount];

// Pages 0-5: the series title, the page number and the hint to go on.
extern const char* const kPageHeaderTexts[6];

// The title block of a feature row: "{#color(64,64,64)}" feature "{#lead(0.75)}" line break
// "{#size(6.0);lead(1.2)}" and one sentence.
struct PageRowTitle
{
    int8_t page;
    float y;
    const char* text;
};

// Row titles of pages 0-5 in page order, top down.
extern const PageRowTitle kPageRowTitles[];
extern const int32_t kPageRowTitleCount;

} // namespace Vorn
