/*
 * Tests the parser for {#...} directive groups embedded in text. The main table runs each group
 * through ParseFormatDirectives from a base with directives enabled. Each row checks the bytes
 * consumed, the change bits ORed into the caller's mask, and the resulting state against a copy
 * edited by the row's expect callback. Further tests cover sRGB decoding of colour bytes, reset()
 * with and without a reset state, ApplyFormatDirectives walking every group up to a byte count,
 * and ParseFormatDirectivesN staying inside its count.
 */
#include "renderer/format/FormatDirectives.h"
#include "renderer/text/TextLayout.h"

#include "renderer/format/FormatStateCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Vorn
{
namespace
{

// Starting state for every test: the defaults from InitFormatState plus kFormatDirectives. Without
// that flag ApplyFormatDirectives leaves groups unapplied, as the plain case of the Apply test
// shows.
FormatState DirectiveBase()
{
    FormatState base;
    InitFormatState(base);
    base.flags |= kFormatDirectives;
    return base;
}

// The sRGB decoding curve in double precision, the oracle for colour bytes.
float SrgbByteToLinear(int byte)
{
    // The linear segment applies up to 0.04045 and the power curve above it; byte 0 maps to 0 and
    // byte 255 maps to exactly 1. Working in double keeps the oracle's own rounding well under the
    // 1e-6 tolerance.
    const double c = byte / 255.0;
    return float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

void SetColor(float* color, float r, float g, float b, float a)
{
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

// One table row: the text, the expected bytes consumed, the expected change bits, a callback that
// writes the expected edits into a copy of the base, and the permission mask placed on the base
// before parsing.
struct DirectiveCase
{
    const char* text;
    int32_t bytes; // -1: the whole text
    uint32_t changes;
    void (*expect)(FormatState&);
    // All bits set lets most rows use every directive; rows that pass kPermitColor, kPermitSize or
    // kPermitFont narrow the mask to that one bit.
    uint32_t permissionMask = 0xFFFFFFFFu;
};

void Nothing(FormatState&) {}

// Rows show two failure modes. In some, one bad directive voids the whole group: color(red);
// size(30) expects no change at all. In others, only the bad directive is dropped: color(256,0,0);
// size(30) still gets size 30. Either way the bytes consumed run to the closing brace. For
// example, "{#size(30) x; font(2)} tail" consumes 22 bytes, keeps size and drops font.
const DirectiveCase kDirectiveCases[] = {
    {"{#size(30)}", 11, 0x38, [](FormatState& f) { f.size = 30; }},
    {"{#size(30)} tail", 11, 0x38, [](FormatState& f) { f.size = 30; }},
    {"{#}", 3, 0, Nothing},
    {"{#;}", 4, 0, Nothing},
    {"{#color(255,0,0)}", -1, 0x8, [](FormatState& f) { SetColor(f.main.gradient.color, 1, 0, 0, 1); }},
    {"{#color(256,0,0); size(30)}", -1, 0x38, [](FormatState& f) { f.size = 30; }},
    {"{#color(red); size(30)}", -1, 0, Nothing},
    {"{#color(1,2,3,4,5); size(30)}", -1, 0, Nothing},
    {"{#color(1,2,3,); size(30)}", -1, 0x38, [](FormatState& f) { f.size = 30; }},
    {"{#color(1,2); size(30)}", -1, 0x38, [](FormatState& f) { f.size = 30; }},
    {"{#shadow_color(0,0,0,128)}", -1, 0x8,
     [](FormatState& f) { SetColor(f.shadow.gradient.color, 0, 0, 0, 128 * 0.003921569f); }},
    {"{#outline_color2( 255 , 255 , 255 )}", -1, 0x8,
     [](FormatState& f) { SetColor(f.outline.gradient.color2, 1, 1, 1, 1); }},
    {"{#shadow_size(30); font(2)}", -1, 0, Nothing},
    {"{#shadowcolor(1,1,1); font(2)}", -1, 0, Nothing},
    {"{#gradient(true); font(2)}", -1, 0, Nothing},
    {"{#gcoords(0,1); font(2)}", -1, 0, Nothing},
    {"{#grad(true)}", -1, 0x8, [](FormatState& f) { f.main.gradient.enabled = 1; }},
    {"{#shadow_grad(1)}", -1, 0x8, [](FormatState& f) { f.shadow.gradient.enabled = 1; }},
    {"{#gcoord(2, 3)}", -1, 0x8,
     [](FormatState& f) {
         f.main.gradient.gcoord[0] = 2;
         f.main.gradient.gcoord[1] = 3;
     }},
    {"{#outline_gcoord(1); font(2)}", -1, 0x38, [](FormatState& f) { f.font = 2; }},
    {"{#offset(5); font(2)}", -1, 0x38, [](FormatState& f) { f.font = 2; }},
    {"{#offset(5, 6)}", -1, 0x30,
     [](FormatState& f) {
         // The row above shows that offset(5) with one argument is dropped while font(2) still
         // applies, so offset takes exactly two values.
         f.main.offset[0] = 5;
         f.main.offset[1] = 6;
     }},
    {"{#size(0); font(2)}", -1, 0x38, [](FormatState& f) { f.font = 2; }},
    {"{#size(-3); font(2)}", -1, 0x38, [](FormatState& f) { f.font = 2; }},
    {"{#size(12, 14); font(2)}", -1, 0, Nothing},
    {"{#left}", -1, 0, Nothing},
    {"{#left(); right()}", -1, 0, [](FormatState& f) { f.alignment = kAlignRight; }},
    {"{#center()}", -1, 0, [](FormatState& f) { f.alignment = kAlignCenter; }},
    {"{#left(5); center()}", -1, 0, Nothing},
    {"{#style(21)}", -1, 0, Nothing},
    {"{#style(3)}", -1, 0,
     [](FormatState& f) {
         // style(3) sets both the stylistic set and kAlternateStyle. In the next row a following
         // style(0) clears only the flag and keeps set 3; style(21) is rejected outright.
         f.stylisticSet = 3;
         f.alternateFlags |= kAlternateStyle;
     }},
    {"{#style(3); style(0)}", -1, 0, [](FormatState& f) { f.stylisticSet = 3; }},
    {"{#sub(true); sup(true)}", -1, 0, [](FormatState& f) { f.alternateFlags = kAlternateSup; }},
    {"{#sub(true); sup(false)}", -1, 0, [](FormatState& f) { f.alternateFlags = kAlternateSub; }},
    {"{#inf(1); ord(1)}", -1, 0, [](FormatState& f) { f.alternateFlags = kAlternateOrdinal; }},
    {"{#oldstyle(true); lining(true); tabfig(true); propfig(true)}", -1, 0,
     [](FormatState& f) { f.alternateFlags = kAlternateLining | kAlternateProportionalFigures; }},
    {"{#frac(true); smallcap(true); frac(false)}", -1, 0, [](FormatState& f) { f.alternateFlags = kAlternateSmallCap; }},
    {"{#historical(1); capsmall(1); titling(1); unicase(1); caseform(1); slashzero(1); hyphenminus(1); dtls(1)}", -1, 0,
     [](FormatState& f) { f.alternateFlags = 0x5FA; }},
    {"{#comp(false); dlig(true); hlig(true); afrc(true); slig(0)}", -1, 0,
     [](FormatState& f) { f.ligatureFlags = 0x4 | 0x8 | 0x10 | 0x100; }},
    {"{#rlig(false)}", -1, 0, [](FormatState& f) { f.ligatureFlags = 0x3; }},
    {"{#font(3); color(0,0,255)}", -1, 0x8, [](FormatState& f) { SetColor(f.main.gradient.color, 0, 0, 1, 1); },
     kPermitColor},
    {"{#size(30); reset()}", -1, 0x38, Nothing, kPermitSize},
    {"{#size(30); font(2)}", -1, 0x38, [](FormatState& f) { f.font = 2; }, kPermitFont},
    {"{#size(20)", -1, 0x38, [](FormatState& f) { f.size = 20; }},
    {"{#size(20); font(", -1, 0x38, [](FormatState& f) { f.size = 20; }},
    {"{#size(20) /* bigger */ ; font(1)}", -1, 0x38,
     [](FormatState& f) {
         // A block comment between tokens is skipped. The next row shows that a line comment runs
         // to the newline, so the } inside it does not close the group.
         f.size = 20;
         f.font = 1;
     }},
    {"{#// a comment }\nsize(20)}", -1, 0x38, [](FormatState& f) { f.size = 20; }},
    {"{#Size(30)}", -1, 0, Nothing},
    {"{#nothing(); size(30)}", -1, 0x38, [](FormatState& f) { f.size = 30; }},
    {"{#nothing(1); size(30)}", -1, 0, Nothing},
    {"{#size(30) x; font(2)} tail", 22, 0x38, [](FormatState& f) { f.size = 30; }},
    {"{#font(-1)}", -1, 0x38, [](FormatState& f) { f.font = 0xFFFFFFFFu; }},
    {"{#stretch(2); track(0.5); skew(0.25)}", -1, 0x38,
     [](FormatState& f) {
         // Fractional values are accepted for track and skew, but the next row rejects stretch(0).
         f.stretch = 2;
         f.track = 0.5f;
         f.skew = 0.25f;
     }},
    {"{#stretch(0)}", -1, 0, Nothing},
    {"{#scale(2)}", -1, 0x30,
     [](FormatState& f) {
         // One argument sets both axes. A negative component voids the whole group: scale(2, -1)
         // expects no change.
         f.scale[0] = 2;
         f.scale[1] = 2;
     }},
    {"{#scale(2, 3)}", -1, 0x30,
     [](FormatState& f) {
         f.scale[0] = 2;
         f.scale[1] = 3;
     }},
    {"{#scale(2, -1)}", -1, 0, Nothing},
    {"{#lead(1.5); pspace(0.5); indent(10); margin(4)}", -1, 0,
     [](FormatState& f) {
         // As with scale, a single margin argument fills both sides; margin(4, 8) sets them
         // separately.
         f.lead = 1.5f;
         f.pspace = 0.5f;
         f.indent = 10;
         f.margin[0] = 4;
         f.margin[1] = 4;
     }},
    {"{#margin(4, 8)}", -1, 0,
     [](FormatState& f) {
         f.margin[0] = 4;
         f.margin[1] = 8;
     }},
    {"{#tab(32)}", -1, 0x30, [](FormatState& f) { f.tab = 32; }},
    {"{#tab(0)}", -1, 0, Nothing},
    {"{#just(true); decomp(false); seq(false); alt(false); lay(false); laymul(true)}", -1, 0,
     [](FormatState& f) {
         // Options that are on by default (decomp, seq, alt, lay) record false as a No flag. just
         // and laymul set their flag on true.
         f.flags |= kFormatJustify | kFormatNoDecompose | kFormatNoSequences | kFormatNoAlternates | kFormatNoLayers |
                    kFormatLayerMultiply;
     }},
    {"{#kern(false)}", -1, 0x10, [](FormatState& f) { f.flags |= kFormatNoKern; }},
    {"{#mark(false)}", -1, 0x20, [](FormatState& f) { f.flags |= kFormatNoMark; }},
    {"{#grid(true)}", -1, 0x10, [](FormatState& f) { f.flags |= kFormatGrid; }},
    {"{#kern(maybe); grid(true)}", -1, 0, Nothing},
    {"{#under(true); strike(1)}", -1, 0,
     [](FormatState& f) {
         // Boolean arguments accept true or 1. kern(maybe) voids its whole group, as the row above
         // shows.
         f.underline = 1;
         f.strike = 1;
     }},
    {"{#script(-2)}", -1, 0, [](FormatState& f) { f.scriptLevel = -2; }},
    {"{#script(3000000000); size(30)}", -1, 0, Nothing},
    {"{#colorf(2, -1, 0.5, 7)}", -1, 0x8, [](FormatState& f) { SetColor(f.main.gradient.color, 1, 0, 0.5f, 1); }},
    {"{#colorf(0.25, 0.5, 0.75)}", -1, 0x8,
     [](FormatState& f) { SetColor(f.main.gradient.color, 0.25f, 0.5f, 0.75f, 1); }},
    {"{#outline_colorf2(0.5, 0.5, 0.5, 0.5)}", -1, 0x8,
     [](FormatState& f) { SetColor(f.outline.gradient.color2, 0.5f, 0.5f, 0.5f, 0.5f); }},
    {"{#colorf(0x7FC00000, 0x7F800000, 0xFF800000)}", -1, 0x8,
     [](FormatState& f) { SetColor(f.main.gradient.color, 0, 1, 0, 1); }},
};

// The base differs between rows only by its permission mask. The parsed state therefore differs
// from expected only through what the callback writes.
TEST(FormatDirectives, GroupsConsumeTheirBytesAndChangeTheState)
{
    for (const DirectiveCase& c : kDirectiveCases)
    {
        SCOPED_TRACE(c.text);
        FormatState base = DirectiveBase();
        base.permissionMask = c.permissionMask;
        FormatState format = base;
        FormatState expected = base;
        c.expect(expected);
        uint32_t changes = 0x40; // flags already present stay
        // The base is passed separately from the state being edited because reset() restores from
        // it when no reset state is set.
        const int32_t bytes = ParseFormatDirectives(base, c.text, format, changes);
        // A row's -1 stands for the whole text, so the expected count is strlen.
        EXPECT_EQ(bytes, c.bytes >= 0 ? c.bytes : int32_t(std::strlen(c.text)));
        // The 0x40 set beforehand must survive, which shows that the parser ORs bits into changes
        // and never overwrites them.
        EXPECT_EQ(changes, c.changes | 0x40);
        EXPECT_TRUE(SameFormat(format, expected));
    }
}

// v steps by 17 from 0 to 255, so both ends of the byte range are covered, and 255 - v covers them
// in reverse. Alpha is expected to be the linear v / 255, not sRGB-decoded.
TEST(FormatDirectives, ColorBytesAreDecodedFromSrgb)
{
    FormatState base = DirectiveBase();
    for (int v = 0; v < 256; v += 17)
    {
        char text[64];
        // The longest text, with 255 in each of the four slots, stays far below the 64 bytes of
        // the buffer.
        std::snprintf(text, sizeof text, "{#color2(%d, %d, %d, %d)}", v, 255 - v, v / 2, v);
        FormatState format = base;
        uint32_t changes = 0;
        ParseFormatDirectives(base, text, format, changes);
        const float* c = format.main.gradient.color2;
        EXPECT_NEAR(c[0], SrgbByteToLinear(v), 1e-6);
        EXPECT_NEAR(c[1], SrgbByteToLinear(255 - v), 1e-6);
        EXPECT_NEAR(c[2], SrgbByteToLinear(v / 2), 1e-6);
        EXPECT_FLOAT_EQ(c[3], float(v / 255.0));
    }
}

TEST(FormatDirectives, ResetRestoresTheResetStateOrTheBase)
{
    FormatState other;
    InitFormatState(other);
    other.size = 99;
    other.font = 7;
    FormatState base = DirectiveBase();
    FormatState format = base;
    format.size = 40;
    uint32_t changes = 0;
    // Without resetFormat, reset() returns to the base, undoing the size of 40. The change bits
    // are still reported.
    ParseFormatDirectives(base, "{#reset()}", format, changes);
    EXPECT_TRUE(SameFormat(format, base));
    EXPECT_EQ(changes, 0x38u);

    // With resetFormat set, reset() copies that state instead of the base, and a directive after
    // it in the same group applies on top: size 5 over other.
    base.resetFormat = &other;
    ParseFormatDirectives(base, "{#reset(); size(5)}", format, changes);
    FormatState expected = other;
    expected.size = 5;
    EXPECT_TRUE(SameFormat(format, expected));
}

TEST(FormatDirectives, ApplyWalksEveryGroupOfTheText)
{
    const FormatState base = DirectiveBase();
    FormatState result;
    // A length of -1 reads the NUL-terminated text. The two-byte UTF-8 character between the
    // groups is passed over as plain text.
    ApplyFormatDirectives(base, "ab{#size(20)}c\xC3\xA9{#font(3)}d", -1, result);
    FormatState expected = base;
    expected.size = 20;
    expected.font = 3;
    EXPECT_TRUE(SameFormat(result, expected));

    // A length of 0 reads nothing, so the result is the base unchanged.
    ApplyFormatDirectives(base, "ab{#size(20)}", 0, result);
    EXPECT_TRUE(SameFormat(result, base));

    FormatState plain = base;
    // Clearing flags removes kFormatDirectives, so the group is ignored and the result is a copy
    // of plain.
    plain.flags = 0;
    ApplyFormatDirectives(plain, "ab{#size(20)}", -1, result);
    EXPECT_TRUE(SameFormat(result, plain));
}

TEST(FormatDirectives, ApplyStopsAtTheByteCount)
{
    const FormatState base = DirectiveBase();
    const char* text = "ab{#size(20)}{#font(3)}";
    struct Cut
    {
        int32_t length;
        float size;
        uint32_t font;
    };
    // The group cut by the count reads nothing past it: "{#size(2" reads 2, "{#size(20" stops
    // before its ")".
    const Cut cuts[] = {{2, 16, 0}, {3, 16, 0}, {4, 16, 0}, {10, 16, 0}, {11, 16, 0},
                        {12, 20, 0}, {13, 20, 0}, {22, 20, 3}, {23, 20, 3}, {-1, 20, 3}};
    // A directive applies once its closing parenthesis lies inside the count, even without the
    // group's closing brace. Twelve bytes end at the ) of size(20) and give size 20; 22 bytes end
    // at the ) of font(3) and give font 3.
    for (const Cut& cut : cuts)
    {
        SCOPED_TRACE(cut.length);
        FormatState result;
        ApplyFormatDirectives(base, text, cut.length, result);
        EXPECT_EQ(result.size, cut.size);
        EXPECT_EQ(result.font, cut.font);
    }
}

TEST(FormatDirectives, ResetToAStateWithoutDirectivesEndsTheWalk)
{
    FormatState plain;
    InitFormatState(plain);
    FormatState base = DirectiveBase();
    base.resetFormat = &plain;
    FormatState result;
    // size(30) is undone by the reset to plain, and plain lacks kFormatDirectives. The walk
    // therefore stops there, and the later {#size(20)} never applies.
    ApplyFormatDirectives(base, "{#size(30); reset()}x{#size(20)}", -1, result);
    EXPECT_TRUE(SameFormat(result, plain));
}

TEST(FormatDirectives, CountedGroupsNeverReadPastTheCount)
{
    // A group cut by the count stops there, in the bounded copy and in place alike.
    const FormatState base = DirectiveBase();
    const char* group = "{#size(20); font(4)}";
    // Size applies from n = 10, where the count ends at the ) of size(20). Font applies from n =
    // 19, at the ) of font(4). The closing brace, at byte 20, is never required.
    for (int32_t n = 2; n <= int32_t(std::strlen(group)); ++n)
    {
        SCOPED_TRACE(n);
        FormatState format = base;
        uint32_t changes = 0;
        const int32_t bytes = ParseFormatDirectivesN(base, group, n, format, changes);
        // Consuming at most n bytes is the bound that shows the parser never reads past the count.
        EXPECT_LE(bytes, n);
        EXPECT_EQ(format.size, n >= 10 ? 20.0f : 16.0f);
        EXPECT_EQ(format.font, n >= 19 ? 4u : 0u);
    }
}

} // namespace
} // namespace Vorn
