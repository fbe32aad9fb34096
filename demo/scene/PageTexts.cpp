/*
 * Defines the data behind the viewer's page text: one table of sample blocks indexed by
 * PageSampleId, the six page headers, and the row titles with their count. SceneBuilder::AddSample
 * reads a sample by id and joins its text, note directive and note into one block; AddHeader
 * indexes the headers by page; AddRowTitle looks a title up by page and y. The compiler builds
 * every entry, through macros and string-literal concatenation, so nothing here runs at start-up.
 */
#include "demo/scene/PageTexts.h"

namespace Vorn
{

// Defined outside the anonymous namespace so that the header's extern declaration names this
// array; every SAMPLE1 entry points at it as its note directive.
const char kAnnotationDirective[] = "{#size(5);color(61,160,226);offset(0,0.3)}";

namespace
{

// Tracking samples change the track, so their note puts it back.
const char kTrackNoteDirective[] = "{#size(5);color(61,160,226);offset(0,0.3);track(0)}";

// The x of the left column; on page 1 the left member of each pair is the disabled or default
// form, with the note saying so.
constexpr float kLeft = -30.0f;
// The x of the right column, 120 world units right of kLeft; each right sample shares its row's y
// with its left partner.
constexpr float kRight = 90.0f;

} // namespace

// Fills the common one-font entry: fontCount 1, the font in slot 0, slots 1-4 zero, and
// kAnnotationDirective before any note. AddSample reads only slot 0, so the zeros are filler and
// do not select kFontSans.
#define SAMPLE1(page, font, x, y, text, note, features) \
    {page, 1, {font, 0, 0, 0, 0}, x, y, text, kAnnotationDirective, note, features}

// AddSample indexes this array by PageSampleId, so entries must keep the enum's order: 11 on page
// 0, 12 each on pages 1 and 2, 9 on page 3, 4 on page 4 and 2 on page 8 make the 50 ids. An extra
// entry fails to compile; a dropped one shifts every later id and zero-fills the last. Each
// features string mirrors its text's directives, as "{#kern(false)}" with "-kern" or
// "{#ord(true);propfig(true)}" with "ordn pnum", so changing one means changing the other.
// kSampleJoiningNote has empty text, so its note alone makes the block and carries no leading
// space.
const PageSampleText kPageSampleTexts[kPageSampleCount] = {
    // Page 0.
    {0, 5, {kFontSerif, kFontSerifItalic, kFontSerifBold, kFontMono, kFontEmojiFallback}, kLeft, -45.0f,
     "Regular, {#font('ital')}italic, {#font('bold')}bold, {#font('code');size(11)}monospace "
     "\U0001F600\U0001F3A8\U0001F680",
     kAnnotationDirective, nullptr, ""},
    SAMPLE1(0, kFontBook, kLeft, -10.0f, "Normal {#stretch(1.5)}wide", nullptr, ""),
    SAMPLE1(0, kFontBook, kRight, -10.0f, "Upright {#skew(0.25)}skewed", nullptr, ""),
    SAMPLE1(0, kFontBook, kLeft, 25.0f, "Plain {#under(true)}underlined", nullptr, ""),
    SAMPLE1(0, kFontBook, kRight, 25.0f, "Plain {#strike(true)}struck through", nullptr, ""),
    {0, 1, {kFontBook, 0, 0, 0, 0}, kLeft, 60.0f, "{#track(-0.05)}Tight tracking", kTrackNoteDirective, " (-0.05 em)",
     ""},
    {0, 1, {kFontBook, 0, 0, 0, 0}, kRight, 60.0f, "{#track(0.05)}Loose tracking", kTrackNoteDirective, " (+0.05 em)",
     ""},
    SAMPLE1(0, kFontEmoji, kLeft, 95.0f, "\U0001F34E\U0001F308\U0001F98B\U0001F383\U0001F33B", nullptr, ""),
    SAMPLE1(0, kFontEmoji, kRight, 95.0f, "\U0001F34E\U0001F308\U0001F98B\U0001F383\U0001F33B", nullptr, ""),
    SAMPLE1(0, kFontEmoji, kLeft, 130.0f,
            "{#track(0.1)}\U0001F44B\U0001F44B\U0001F3FB\U0001F44B\U0001F3FC\U0001F44B\U0001F3FD"
            "\U0001F44B\U0001F3FE\U0001F44B\U0001F3FF",
            nullptr, ""),
    SAMPLE1(0, kFontEmoji, kRight, 130.0f,
            "{#track(0.1)}\U0001F469\u200D\U0001F52C\U0001F469\U0001F3FB\u200D\U0001F52C"
            "\U0001F469\U0001F3FC\u200D\U0001F52C\U0001F469\U0001F3FD\u200D\U0001F52C"
            "\U0001F469\U0001F3FE\u200D\U0001F52C\U0001F469\U0001F3FF\u200D\U0001F52C",
            nullptr, ""),

    // Page 1.
    SAMPLE1(1, kFontBook, kLeft, -45.0f, "{#kern(false)}AVATAR Toy", " (disabled)", "-kern"),
    SAMPLE1(1, kFontBook, kRight, -45.0f, "{#kern(true)}AVATAR Toy", nullptr, "kern"),
    SAMPLE1(1, kFontBook, kLeft, -10.0f, "{#seq(false)}official fluff", " (disabled)", "-liga"),
    SAMPLE1(1, kFontBook, kRight, -10.0f, "{#seq(true)}official fluff", nullptr, "liga"),
    SAMPLE1(1, kFontSerif, kLeft, 25.0f,
            "{#size(10)}V\u25CC\u0327\u25CC\u0304\u25CC\u0301o\u25CC\u030Ar\u25CC\u0320\u25CC\u030C\u25CC\u0308"
            "n\u25CC\u0303\u25CC\u033B",
            " (disabled)", ""),
    SAMPLE1(1, kFontSerif, kRight, 25.0f, "{#size(10)}V\u0327\u0304\u0301o\u030Ar\u0320\u030C\u0308n\u0303\u033B", nullptr, ""),
    SAMPLE1(1, kFontBook, kLeft, 60.0f, "Small Capitals", " (disabled)", ""),
    SAMPLE1(1, kFontBook, kRight, 60.0f, "{#smallcap(true)}Small Capitals", nullptr, "smcp"),
    SAMPLE1(1, kFontSans, kLeft, 95.0f, "{#size(9)}Illinois Island", " (default)", ""),
    SAMPLE1(1, kFontSans, kRight, 95.0f, "{#size(9);style(3)}Illinois Island", " (style 3)", "ss03"),
    SAMPLE1(1, kFontBook, kLeft, 130.0f, "[(CASE)] \u00BFS\u00CD?", " (disabled)", ""),
    SAMPLE1(1, kFontBook, kRight, 130.0f, "{#caseform(true)}[(CASE)] \u00BFS\u00CD?", nullptr, "case"),

    // Page 2.
    SAMPLE1(2, kFontBook, kLeft, -45.0f,
            "C{#inf(true)}8{#inf(false)}H{#inf(true)}10{#inf(false)}N{#inf(true)}4{#inf(false)}"
            "O{#inf(true)}2{#inf(false)}",
            nullptr, "sinf"),
    SAMPLE1(2, kFontBook, kRight, -45.0f, "Footnote{#sup(true)}2{#sup(false)}", nullptr, "sups"),
    SAMPLE1(2, kFontBook, kLeft, -10.0f, "Base{#script(-1)}one{#script(-2)}two{#script(-3)}three", nullptr, ""),
    SAMPLE1(2, kFontBook, kRight, -10.0f, "Base{#script(1)}one{#script(2)}two{#script(3)}three", nullptr, ""),
    SAMPLE1(2, kFontBook, kLeft, 25.0f, "{#ord(false);propfig(true)}1st 2nd 3rd 4th", " (disabled)", "pnum"),
    SAMPLE1(2, kFontBook, kRight, 25.0f, "{#ord(true);propfig(true)}1st 2nd 3rd 4th", nullptr, "ordn pnum"),
    SAMPLE1(2, kFontBook, kLeft, 60.0f, "355/113", " (disabled)", ""),
    SAMPLE1(2, kFontBook, kRight, 60.0f, "{#frac(true)}355/113", nullptr, "frac"),
    SAMPLE1(2, kFontBook, kLeft, 95.0f, "0123456789", " (lining)", ""),
    SAMPLE1(2, kFontBook, kRight, 95.0f, "{#oldstyle(true)}0123456789", " (old-style)", "onum"),
    SAMPLE1(2, kFontBook, kLeft, 130.0f, "0123456789", " (tabular)", ""),
    SAMPLE1(2, kFontBook, kRight, 130.0f, "{#propfig(true)}0123456789", " (proportional)", "pnum"),

    // Page 3.
    SAMPLE1(3, kFontSerif, kLeft, -45.0f,
            "\u039E\u03B5\u03C3\u03BA\u03B5\u03C0\u03AC\u03B6\u03C9 \u03C4\u03B7\u03BD "
            "\u03C8\u03C5\u03C7\u03BF\u03C6\u03B8\u03CC\u03C1\u03B1 "
            "\u03B2\u03B4\u03B5\u03BB\u03C5\u03B3\u03BC\u03AF\u03B1.",
            nullptr, ""),
    SAMPLE1(3, kFontSerif, kLeft, -25.0f,
            "\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 \u044D\u0442\u0438\u0445 "
            "\u043C\u044F\u0433\u043A\u0438\u0445 \u0444\u0440\u0430\u043D\u0446\u0443\u0437\u0441\u043A\u0438\u0445 "
            "\u0431\u0443\u043B\u043E\u043A.",
            nullptr, ""),
    SAMPLE1(3, kFontCjk, kLeft, -5.0f, "\u77E2\u91CF\u5B57\u5F62\u76F4\u63A5\u5728\u663E\u5361\u4E0A\u6E32\u67D3",
            nullptr, ""),
    SAMPLE1(3, kFontSerif, kLeft, 30.0f,
            "\u0627\u0644\u0646\u0635 \u0627\u0644\u0639\u0631\u0628\u064A \u064A\u0643\u062A\u0628 "
            "\u0645\u0646 \u0627\u0644\u064A\u0645\u064A\u0646 \u0625\u0644\u0649 "
            "\u0627\u0644\u064A\u0633\u0627\u0631.",
            nullptr, ""),
    SAMPLE1(3, kFontSerif, kLeft, 50.0f,
            "\u05D8\u05E7\u05E1\u05D8 \u05E2\u05D1\u05E8\u05D9 \u05E0\u05DB\u05EA\u05D1 "
            "\u05DE\u05D9\u05DE\u05D9\u05DF \u05DC\u05E9\u05DE\u05D0\u05DC.",
            nullptr, ""),
    SAMPLE1(3, kFontSerif, kLeft, 85.0f,
            "\u0627\u200C\u0644\u200C\u0639\u200C\u0631\u200C\u0628\u200C\u064A\u200C\u0629",
            " (isolated forms)", ""),
    SAMPLE1(3, kFontSerif, kRight, 85.0f,
            "\u0627\u0644\u0639\u0631\u0628\u064A\u0629", nullptr, ""),
    SAMPLE1(3, kFontSerif, 132.0f, 85.0f, "", "(correct joining)", ""),
    SAMPLE1(3, kFontSerif, 175.0f, 125.0f,
            "\u0623\u0647\u0644\u0627 \u0628\u0643\u0645 \u0641\u064A Vorn\u060C "
            "\u0645\u0643\u062A\u0628\u0629 GPU \u0644\u0631\u0633\u0645 "
            "\u0627\u0644\u0646\u0635\u0648\u0635.",
            nullptr, ""),

    // Page 4.
    SAMPLE1(4, kFontDisplay, kLeft, -30.0f, "Shadow", nullptr, ""),
    SAMPLE1(4, kFontDisplay, 45.0f, -30.0f, "Outline", nullptr, ""),
    SAMPLE1(4, kFontDisplay, 120.0f, -30.0f, "Outline Shadow", nullptr, ""),
    SAMPLE1(4, kFontSerif, 80.0f, 60.0f, "Each glyph is placed on its own around a circle \u2022 ", nullptr, ""),

    // Page 8: the rows after the chart, professions of men and of women.
    SAMPLE1(8, kFontEmoji, -375.0f, 0.0f,
            "\U0001F468\u200D\u2695\uFE0F\U0001F468\u200D\U0001F393\U0001F468\u200D\U0001F3EB"
            "\U0001F468\u200D\u2696\uFE0F\U0001F468\u200D\U0001F33E\U0001F468\u200D\U0001F373"
            "\U0001F468\u200D\U0001F527\U0001F468\u200D\U0001F3ED\U0001F468\u200D\U0001F4BC"
            "\U0001F468\u200D\U0001F52C\U0001F468\u200D\U0001F4BB\U0001F468\u200D\U0001F3A4"
            "\U0001F468\u200D\U0001F3A8\U0001F468\u200D\u2708\uFE0F\U0001F468\u200D\U0001F680"
            "\U0001F468\u200D\U0001F692",
            nullptr, ""),
    SAMPLE1(8, kFontEmoji, -375.0f, 0.0f,
            "\U0001F469\u200D\u2695\uFE0F\U0001F469\u200D\U0001F393\U0001F469\u200D\U0001F3EB"
            "\U0001F469\u200D\u2696\uFE0F\U0001F469\u200D\U0001F33E\U0001F469\u200D\U0001F373"
            "\U0001F469\u200D\U0001F527\U0001F469\u200D\U0001F3ED\U0001F469\u200D\U0001F4BC"
            "\U0001F469\u200D\U0001F52C\U0001F469\u200D\U0001F4BB\U0001F469\u200D\U0001F3A4"
            "\U0001F469\u200D\U0001F3A8\U0001F469\u200D\u2708\uFE0F\U0001F469\u200D\U0001F680"
            "\U0001F469\u200D\U0001F692",
            nullptr, ""),
};

#undef SAMPLE1

// Indexed by page in AddHeader, so only pages 0-5 can have a header; the number shown is one more
// than the index, as page 0 shows "Page 1 of 18". The 18 is written into each string rather than
// taken from kScenePageCount, so a change in page count needs all six edited.
const char* const kPageHeaderTexts[6] = {
    "Vorn GPU Rendering{#lead(0.9)}\n{#size(6)}Page 1 of 18 \u2022 press SPACE for the next page",
    "Vorn GPU Rendering{#lead(0.9)}\n{#size(6)}Page 2 of 18 \u2022 press SPACE for the next page",
    "Vorn GPU Rendering{#lead(0.9)}\n{#size(6)}Page 3 of 18 \u2022 press SPACE for the next page",
    "Vorn GPU Rendering{#lead(0.9)}\n{#size(6)}Page 4 of 18 \u2022 press SPACE for the next page",
    "Vorn GPU Rendering{#lead(0.9)}\n{#size(6)}Page 5 of 18 \u2022 press SPACE for the next page",
    "Vorn GPU Rendering{#lead(0.9)}\n{#size(6)}Page 6 of 18 \u2022 press SPACE for the next page",
};

// Builds a title by string-literal concatenation at compile time, so name and sentence must be
// literals: TITLE(2, 25.0f, "Ordinals", "Raised letters after numbers.") yields one string of the
// grey colour directive, "Ordinals", the lead directive, a line break, the size and lead directive
// and the sentence.
#define TITLE(page, y, name, sentence) \
    {page, y, "{#color(64,64,64)}" name "{#lead(0.75)}\n{#size(6.0);lead(1.2)}" sentence}

// AddRowTitle finds a title by exact float equality of page and y, so each y must be written
// exactly as the y of the row it names; on pages 0-2 these are the samples' rows at -45, -10, 25,
// 60, 95 and 130. An unmatched y adds no block and reports nothing; of two equal keys only the
// first is used. The array has no bound, so its initializers set its size.
const PageRowTitle kPageRowTitles[] = {
    TITLE(0, -45.0f, "Font Styles", "Several fonts in one block, chosen by directives, with emoji from a fallback font."),
    TITLE(0, -10.0f, "Stretch and Skew", "Glyphs widened or slanted by the layout, not by the font."),
    TITLE(0, 25.0f, "Decorations", "Underlines and strike-through lines drawn from the font's metrics."),
    TITLE(0, 60.0f, "Tracking", "Extra space after every glyph, in em units of the run."),
    TITLE(0, 95.0f, "Multicolor Emoji", "Colour glyphs drawn as stacked layers, or flat in one colour."),
    TITLE(0, 130.0f, "Skin Tones", "Modifier sequences and joiner sequences become single glyphs."),
    TITLE(1, -45.0f, "Kerning", "Pairs of letters moved closer or apart by the font's own amounts."),
    TITLE(1, -10.0f, "Ligatures", "Letter sequences replaced by one joined glyph."),
    TITLE(1, 25.0f, "Combining Marks", "Accents placed on their base letters by the font's anchors."),
    TITLE(1, 60.0f, "Small Caps", "Lowercase letters drawn as capitals of x-height."),
    TITLE(1, 95.0f, "Stylistic Variants", "Alternate glyph designs chosen by a stylistic set."),
    TITLE(1, 130.0f, "Case-Sensitive Forms", "Punctuation raised to sit well among capitals."),
    TITLE(2, -45.0f, "Sub- and Superscripts", "Figures designed for chemical formulas and footnotes."),
    TITLE(2, -10.0f, "Script Transforms", "Nested lower and raised levels made by scaling and shifting."),
    TITLE(2, 25.0f, "Ordinals", "Raised letters after numbers."),
    TITLE(2, 60.0f, "Fractions", "Numerator and denominator figures around a fraction slash."),
    TITLE(2, 95.0f, "Old-Style Figures", "Figures with ascenders and descenders, beside lining figures."),
    TITLE(2, 130.0f, "Proportional Figures", "Figures of their own widths, beside tabular ones for columns."),
    TITLE(3, -45.0f, "Unicode Support", "Any script the fonts cover, from the same text engine."),
    TITLE(3, 30.0f, "Right-to-Left Languages", "Arabic and Hebrew laid out from right to left."),
    TITLE(3, 85.0f, "Cursive Joining", "Arabic letters take their initial, medial and final forms."),
    TITLE(3, 125.0f, "Bidirectional Layout", "Right-to-left text with left-to-right words inside it."),
    TITLE(4, -30.0f, "Glyph Effects", "Shadows and outlines drawn in passes before the glyphs."),
    TITLE(4, 50.0f, "Per-Glyph Transforms", "Every glyph moved and turned on its own by a callback."),
    TITLE(5, -41.0f, "Stroke Caps", "Flat, square, round and triangular ends of open paths."),
    TITLE(5, 5.0f, "Stroke Joins", "Mitred, bevelled and round corners between segments."),
    TITLE(5, 50.0f, "Stroke Dashing", "Dash patterns along lines and curves."),
    TITLE(5, 80.0f, "Fill Gradients", "Linear and radial gradients computed in the pixel shader."),
};

#undef TITLE

// Computed here because the header declares the array without a bound, so only this translation
// unit knows its size; the titles above make it 28.
const int32_t kPageRowTitleCount = int32_t(sizeof(kPageRowTitles) / sizeof(kPageRowTitles[0]));

} // namespace Vorn
