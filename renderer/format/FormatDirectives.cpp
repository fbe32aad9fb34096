/*
 * Applies "{#" directive groups found in text to a FormatState. ApplyFormatDirectives copies the
 * base state, walks the text as UTF-8 up to each group, and passes each group to
 * ParseFormatDirectivesN. That function bounds the group by the byte count and calls
 * ParseFormatDirectives. ParseFormatDirectives reads one directive after another: a name, an
 * optional "shadow_" or "outline_" prefix that selects the pass, and a parenthesised argument
 * list. It looks the name up in kDirectives, checks the argument count and the permission mask,
 * and calls Act. Each directive that acts ORs its kStyle* bits into changes.
 */
#include "renderer/format/FormatDirectives.h"

#include "base/color/ColorConversions.h"
#include "base/structure/LiteralReaders.h"
#include "base/text/Utf8.h"
#include "renderer/text/TextLayout.h"

#include <cstring>

namespace Vorn
{
namespace
{

// The type that each argument of a directive is read as; ReadArgument fails for None, so a None
// directive must also have a maximum of 0.
enum class Argument : uint8_t
{
    None,
    Bool,
    UInt,
    Int,
    Float,
};

// Selects the branch of Act that runs; the directive's value and excludes fields only matter for
// the actions noted here.
enum class Action : uint8_t
{
    Color,        // value: 0 color, 1 color2
    ColorFloat,   // value: 0 colorf, 1 colorf2
    GradientCoordinates,
    Gradient,
    Font,
    Size,
    Stretch,
    Track,
    Skew,
    Scale,
    Offset,
    Lead,
    ParagraphSpace,
    Margin,
    Indent,
    Tab,
    Alignment,    // value: the alignment code
    // For example "just" with a true argument sets kFormatJustify, and with a false one clears it.
    SetFlag,      // true sets value in flags
    // Inverted: for "kern", a true argument clears kFormatNoKern (kerning on) and a false one sets
    // it.
    ClearFlag,    // false sets value in flags
    Underline,
    Strike,
    Script,
    Style,
    Reset,
    Ligature,     // value: the ligatureFlags bit
    Alternate,    // value: the alternateFlags bit; true also clears excludes
};

// One row of kDirectives; Act reads value and excludes according to action.
struct Directive
{
    const char* name;
    Action action;
    Argument argument;
    uint8_t required;  // arguments that must be read
    // ReadArguments stops after this many; a ")" must follow directly, or the directive does not
    // act.
    uint8_t maximum;   // arguments that may be read
    // Only the colour and gradient rows allow a prefix, so only they can change the shadow or
    // outline pass.
    bool passPrefix;   // accepts "shadow_" and "outline_"
    uint8_t changes;   // kStyle* flags when it acts
    uint32_t permission; // 0: always acts
    // The alignment code, or the flag bit that SetFlag, ClearFlag, Ligature or Alternate changes.
    uint32_t value;
    // Used only by Alternate: bits cleared before value is set, so only one member of a group
    // stays on.
    uint32_t excludes;
};

// Font, size, skew and reset report colour, kerning and mark changes; stretch, scale, offset and
// tab report kerning and marks only.
constexpr uint8_t kStyleFormat = kStyleColor | kStyleKerning | kStyleMarks;
constexpr uint8_t kStyleMetrics = kStyleKerning | kStyleMarks;
// Mutually exclusive alternate groups, used as the excludes of their members.
constexpr uint32_t kFigureStyles = kAlternateLining | kAlternateOldStyle;
constexpr uint32_t kFigureSpacings = kAlternateTabularFigures | kAlternateProportionalFigures;
constexpr uint32_t kScriptForms = kAlternateSub | kAlternateSup | kAlternateInferior | kAlternateOrdinal;

// Searched front to back by exact name and length, so "color" never matches a "color2" directive;
// each row with no arguments has maximum 0.
constexpr Directive kDirectives[] = {
    {"color", Action::Color, Argument::UInt, 3, 4, true, kStyleColor, kPermitColor, 0, 0},
    {"color2", Action::Color, Argument::UInt, 3, 4, true, kStyleColor, kPermitColor, 1, 0},
    {"colorf", Action::ColorFloat, Argument::Float, 3, 4, true, kStyleColor, kPermitColor, 0, 0},
    {"colorf2", Action::ColorFloat, Argument::Float, 3, 4, true, kStyleColor, kPermitColor, 1, 0},
    {"gcoord", Action::GradientCoordinates, Argument::Float, 2, 2, true, kStyleColor, kPermitGradient, 0, 0},
    {"grad", Action::Gradient, Argument::Bool, 1, 1, true, kStyleColor, kPermitGradient, 0, 0},
    {"font", Action::Font, Argument::UInt, 1, 1, false, kStyleFormat, kPermitFont, 0, 0},
    {"size", Action::Size, Argument::Float, 1, 1, false, kStyleFormat, kPermitSize, 0, 0},
    {"stretch", Action::Stretch, Argument::Float, 1, 1, false, kStyleMetrics, kPermitStretch, 0, 0},
    {"track", Action::Track, Argument::Float, 1, 1, false, 0, kPermitTrack, 0, 0},
    {"skew", Action::Skew, Argument::Float, 1, 1, false, kStyleFormat, kPermitSkew, 0, 0},
    {"scale", Action::Scale, Argument::Float, 1, 2, false, kStyleMetrics, kPermitScale, 0, 0},
    {"offset", Action::Offset, Argument::Float, 2, 2, false, kStyleMetrics, kPermitOffset, 0, 0},
    {"lead", Action::Lead, Argument::Float, 1, 1, false, 0, kPermitLead, 0, 0},
    {"pspace", Action::ParagraphSpace, Argument::Float, 1, 1, false, 0, kPermitParagraph, 0, 0},
    {"margin", Action::Margin, Argument::Float, 1, 2, false, 0, kPermitParagraph, 0, 0},
    {"indent", Action::Indent, Argument::Float, 1, 1, false, 0, kPermitParagraph, 0, 0},
    {"tab", Action::Tab, Argument::Float, 1, 1, false, kStyleMetrics, kPermitTab, 0, 0},
    {"left", Action::Alignment, Argument::None, 0, 0, false, 0, kPermitAlignment, kAlignLeft, 0},
    {"right", Action::Alignment, Argument::None, 0, 0, false, 0, kPermitAlignment, kAlignRight, 0},
    {"center", Action::Alignment, Argument::None, 0, 0, false, 0, kPermitAlignment, kAlignCenter, 0},
    {"just", Action::SetFlag, Argument::Bool, 1, 1, false, 0, kPermitAlignment, kFormatJustify, 0},
    {"kern", Action::ClearFlag, Argument::Bool, 1, 1, false, kStyleKerning, kPermitKern, kFormatNoKern, 0},
    {"mark", Action::ClearFlag, Argument::Bool, 1, 1, false, kStyleMarks, kPermitMark, kFormatNoMark, 0},
    {"decomp", Action::ClearFlag, Argument::Bool, 1, 1, false, 0, kPermitDecompose, kFormatNoDecompose, 0},
    {"grid", Action::SetFlag, Argument::Bool, 1, 1, false, kStyleKerning, kPermitGrid, kFormatGrid, 0},
    {"under", Action::Underline, Argument::Bool, 1, 1, false, 0, kPermitDecoration, 0, 0},
    {"strike", Action::Strike, Argument::Bool, 1, 1, false, 0, kPermitDecoration, 0, 0},
    {"script", Action::Script, Argument::Int, 1, 1, false, 0, kPermitScript, 0, 0},
    {"style", Action::Style, Argument::UInt, 1, 1, false, 0, kPermitAlternates, 0, 0},
    {"seq", Action::ClearFlag, Argument::Bool, 1, 1, false, 0, kPermitSequences, kFormatNoSequences, 0},
    {"alt", Action::ClearFlag, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kFormatNoAlternates, 0},
    {"lay", Action::ClearFlag, Argument::Bool, 1, 1, false, 0, kPermitLayers, kFormatNoLayers, 0},
    {"laymul", Action::SetFlag, Argument::Bool, 1, 1, false, 0, kPermitLayers, kFormatLayerMultiply, 0},
    {"reset", Action::Reset, Argument::None, 0, 0, false, kStyleFormat, 0, 0, 0},
    {"comp", Action::Ligature, Argument::Bool, 1, 1, false, 0, kPermitSequences, kLigatureComp, 0},
    {"slig", Action::Ligature, Argument::Bool, 1, 1, false, 0, kPermitSequences, kLigatureSlig, 0},
    {"rlig", Action::Ligature, Argument::Bool, 1, 1, false, 0, kPermitSequences, kLigatureRlig, 0},
    {"dlig", Action::Ligature, Argument::Bool, 1, 1, false, 0, kPermitSequences, kLigatureDlig, 0},
    {"hlig", Action::Ligature, Argument::Bool, 1, 1, false, 0, kPermitSequences, kLigatureHlig, 0},
    {"afrc", Action::Ligature, Argument::Bool, 1, 1, false, 0, kPermitSequences, kLigatureAfrc, 0},
    {"historical", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateHistorical, 0},
    {"smallcap", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateSmallCap, 0},
    {"capsmall", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateCapSmall, 0},
    {"titling", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateTitling, 0},
    {"unicase", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateUnicase, 0},
    {"caseform", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateCaseForm, 0},
    {"slashzero", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateSlashZero, 0},
    {"hyphenminus", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateHyphenMinus, 0},
    {"frac", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateFraction, 0},
    {"dtls", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateDtls, 0},
    {"lining", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateLining, kFigureStyles},
    {"oldstyle", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateOldStyle, kFigureStyles},
    {"tabfig", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateTabularFigures,
     kFigureSpacings},
    {"propfig", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateProportionalFigures,
     kFigureSpacings},
    {"sub", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateSub, kScriptForms},
    {"sup", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateSup, kScriptForms},
    {"inf", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateInferior, kScriptForms},
    {"ord", Action::Alternate, Argument::Bool, 1, 1, false, 0, kPermitAlternates, kAlternateOrdinal, kScriptForms},
};

// The name need not be NUL-terminated: the length test comes first, so memcmp reads only length
// bytes. Returns null for an unknown name.
const Directive* FindDirective(const char* name, int32_t length)
{
    for (const Directive& d : kDirectives)
    {
        if (std::strlen(d.name) == size_t(length) && std::memcmp(d.name, name, size_t(length)) == 0)
            return &d;
    }
    return nullptr;
}

// Arguments as read; only the member of the directive's kind is meaningful.
struct Arguments
{
    // Arguments read so far; it is also the index of the slot that the next UInt or Float argument
    // fills.
    int32_t count = 0;
    bool valid = true; // no reader failed
    // Four slots suffice because no directive has a maximum above 4.
    uint32_t uints[4] = {};
    float floats[4] = {};
    // Int and Bool directives have a maximum of 1, so one slot each is enough.
    int32_t int0 = 0;
    bool bool0 = false;
};

// Fills the slot at the current count and advances the cursor through the reader. Returns false
// for None or when the reader does not return kResultOkay.
bool ReadArgument(Argument kind, char** cursor, Arguments& args)
{
    const int32_t k = args.count;
    switch (kind)
    {
    case Argument::Bool:
        return LexBool(cursor, &args.bool0) == kResultOkay;
    case Argument::UInt:
        return LexUInt32(cursor, &args.uints[k]) == kResultOkay;
    case Argument::Int:
        return LexInt32(cursor, &args.int0) == kResultOkay;
    case Argument::Float:
        return LexFloat(cursor, &args.floats[k]) == kResultOkay;
    case Argument::None:
        break;
    }
    return false;
}

// Reads up to the directive's maximum of arguments separated by ","; stops on the first byte
// that continues no argument list.
void ReadArguments(const Directive& d, char** cursor, Arguments& args)
{
    // An empty list leaves count at 0 and valid true, so "size()" fails the required test. For
    // "left(3)" nothing is read, and the caller then finds "3" instead of ")".
    if (d.maximum == 0 || **cursor == ')')
        return;
    for (;;)
    {
        if (!ReadArgument(d.argument, cursor, args))
        {
            args.valid = false;
            return;
        }
        ++args.count;
        // The loop stops at the maximum even when a "," follows. For example "offset(1,2,3)"
        // leaves the cursor at ",3)", so offset does not act and the rest of the group is dropped.
        if (args.count == d.maximum || **cursor != ',')
            return;
        // Steps over the comma and any spaces after it.
        ++*cursor;
        *cursor += LexSpaceLength(*cursor);
    }
}

// Clamps a colour channel given as a float to [0, 1]; NaN becomes 0.
float ClampChannel(float c)
{
    return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f;
}

// False for zero, negative values and NaN, so "size(0)" is rejected.
bool Positive(float x)
{
    return x > 0.0f;
}

// Applies a directive whose arguments were read; false when an argument is out of range.
bool Act(const Directive& d, const Arguments& a, const FormatState& base, PassStyle& pass, FormatState& format)
{
    // Every rejection happens before any field is written, so a false result leaves the state
    // unchanged.
    switch (d.action)
    {
    case Action::Color:
    {
        // Three arguments give an opaque colour: alpha 255.
        const uint32_t alpha = a.count > 3 ? a.uints[3] : 255;
        if (a.uints[0] > 255 || a.uints[1] > 255 || a.uints[2] > 255 || alpha > 255)
            return false;
        // The directive's value picks the first or second gradient colour of the pass chosen by
        // the prefix.
        float* color = d.value == 0 ? pass.gradient.color : pass.gradient.color2;
        for (int i = 0; i < 3; ++i)
            color[i] = srgbToLinearTable[a.uints[i]];
        // The multiplier is about 1/255: alpha stays linear, so 255 gives 1.0 and 128 gives about
        // 0.502, while RGB goes through srgbToLinearTable.
        color[3] = float(alpha) * 0.003921569f;
        return true;
    }
    case Action::ColorFloat:
    {
        // Float channels are only clamped; they do not go through srgbToLinearTable. Alpha
        // defaults to 1.
        float* color = d.value == 0 ? pass.gradient.color : pass.gradient.color2;
        for (int i = 0; i < 3; ++i)
            color[i] = ClampChannel(a.floats[i]);
        color[3] = a.count > 3 ? ClampChannel(a.floats[3]) : 1.0f;
        return true;
    }
    case Action::GradientCoordinates:
        // No range test here; equal heights leave the ramp flat even when "grad" is on (see
        // MakeGradientRamp).
        pass.gradient.gcoord[0] = a.floats[0];
        pass.gradient.gcoord[1] = a.floats[1];
        return true;
    case Action::Gradient:
        pass.gradient.enabled = a.bool0 ? 1 : 0;
        return true;
    case Action::Font:
        // Any key is accepted; it is not checked against the loaded fonts here.
        format.font = a.uints[0];
        return true;
    case Action::Size:
        if (!Positive(a.floats[0]))
            return false;
        format.size = a.floats[0];
        return true;
    case Action::Stretch:
        if (!Positive(a.floats[0]))
            return false;
        format.stretch = a.floats[0];
        return true;
    case Action::Track:
        format.track = a.floats[0];
        return true;
    case Action::Skew:
        format.skew = a.floats[0];
        return true;
    case Action::Scale:
    {
        // One argument scales both axes: "scale(2)" gives 2, 2 and "scale(2,0.5)" gives 2, 0.5. If
        // either is not positive, both stay as they were.
        const float y = a.count > 1 ? a.floats[1] : a.floats[0];
        if (!Positive(a.floats[0]) || !Positive(y))
            return false;
        format.scale[0] = a.floats[0];
        format.scale[1] = y;
        return true;
    }
    case Action::Offset:
        // Offset allows no prefix, so it always writes the main pass.
        format.main.offset[0] = a.floats[0];
        format.main.offset[1] = a.floats[1];
        return true;
    case Action::Lead:
        format.lead = a.floats[0];
        return true;
    case Action::ParagraphSpace:
        format.pspace = a.floats[0];
        return true;
    case Action::Margin:
        format.margin[0] = a.floats[0];
        // A single margin applies to both sides.
        format.margin[1] = a.count > 1 ? a.floats[1] : a.floats[0];
        return true;
    case Action::Indent:
        format.indent = a.floats[0];
        return true;
    case Action::Tab:
        if (!Positive(a.floats[0]))
            return false;
        format.tab = a.floats[0];
        return true;
    case Action::Alignment:
        format.alignment = d.value;
        return true;
    case Action::SetFlag:
        format.flags = a.bool0 ? format.flags | d.value : format.flags & ~d.value;
        return true;
    case Action::ClearFlag:
        format.flags = a.bool0 ? format.flags & ~d.value : format.flags | d.value;
        return true;
    case Action::Underline:
        format.underline = a.bool0 ? 1 : 0;
        return true;
    case Action::Strike:
        format.strike = a.bool0 ? 1 : 0;
        return true;
    case Action::Script:
        // Any signed level is stored; there is no range check.
        format.scriptLevel = a.int0;
        return true;
    case Action::Style:
        // Stylistic sets run 1-20. Zero only clears kAlternateStyle and keeps the stored set
        // number.
        if (a.uints[0] > 20)
            return false;
        if (a.uints[0] == 0)
        {
            format.alternateFlags &= ~kAlternateStyle;
        }
        else
        {
            format.stylisticSet = a.uints[0];
            format.alternateFlags |= kAlternateStyle;
        }
        return true;
    case Action::Reset:
        // Replaces the whole state, including flags and permissionMask. Directives earlier in the
        // same group are undone, and later ones start from the restored state.
        CopyFormatState(format, base.resetFormat != nullptr ? *base.resetFormat : base);
        return true;
    case Action::Ligature:
        format.ligatureFlags = a.bool0 ? format.ligatureFlags | d.value : format.ligatureFlags & ~d.value;
        return true;
    case Action::Alternate:
        // Example: "oldstyle" with true clears lining and oldstyle, then sets oldstyle. With false
        // it clears only oldstyle.
        format.alternateFlags = a.bool0 ? (format.alternateFlags & ~d.excludes) | d.value
                                        : format.alternateFlags & ~d.value;
        return true;
    }
    // Reached only for an action value outside the enum.
    return false;
}

// The name is not NUL-terminated; the length test keeps memcmp inside it.
bool StartsWith(const char* name, int32_t length, const char* prefix, int32_t prefixLength)
{
    return length >= prefixLength && std::memcmp(name, prefix, size_t(prefixLength)) == 0;
}

// Longest group that a byte-counted text parses from a bounded copy; a group that starts
// further from the count than this cannot reach it unless it is longer.
constexpr int32_t kGroupWindow = 4096;

} // namespace

// The cursor starts past the "{#" that the caller found at group.
int32_t ParseFormatDirectives(const FormatState& base, const char* group, FormatState& format, uint32_t& changes)
{
    // The literal readers take a writable cursor; none of them writes through it.
    char* cursor = const_cast<char*>(group) + 2;
    for (;;)
    {
        cursor += LexSpaceLength(cursor);
        // The group is closed; the count includes the "}".
        if (*cursor == '}')
            return int32_t(cursor + 1 - group);
        // The group is not closed; it ends at the NUL.
        if (*cursor == '\0')
            return int32_t(cursor - group);

        int32_t nameLength = 0;
        // A non-identifier goes straight to the finishing step, which drops the rest: "{#3}"
        // returns 4.
        if (LexIdentifierLength(cursor, &nameLength) == kResultOkay)
        {
            const char* name = cursor;
            cursor += nameLength;
            cursor += LexSpaceLength(cursor);
            if (*cursor == '(')
            {
                ++cursor;
                cursor += LexSpaceLength(cursor);
                PassStyle* pass = &format.main;
                // A prefix is stripped before lookup: "shadow_color" looks up "color" and writes
                // format.shadow.
                bool prefixed = true;
                if (StartsWith(name, nameLength, "shadow_", 7))
                {
                    pass = &format.shadow;
                    name += 7;
                    nameLength -= 7;
                }
                else if (StartsWith(name, nameLength, "outline_", 8))
                {
                    pass = &format.outline;
                    name += 8;
                    nameLength -= 8;
                }
                else
                {
                    prefixed = false;
                }
                const Directive* d = FindDirective(name, nameLength);
                // An unknown name, or a prefix on a directive that does not allow one, reads no
                // arguments. The cursor then rests on the first argument rather than ")", so the
                // rest of the group is dropped: in "{#foo(1); size(2)}" size never acts.
                if (d != nullptr && (!prefixed || d->passPrefix))
                {
                    Arguments args;
                    ReadArguments(*d, &cursor, args);
                    // Arguments are read before the permission test, so a directive without
                    // permission still consumes them.
                    if (*cursor == ')' && args.valid && args.count >= d->required &&
                        (d->permission == 0 || (format.permissionMask & d->permission) != 0))
                    {
                        // A rejected argument adds no change bits.
                        if (Act(*d, args, base, *pass, format))
                            changes |= d->changes;
                    }
                }
            }
        }

        // Finish the directive: continue after ";", otherwise drop the rest of the group.
        if (*cursor == ')')
        {
            ++cursor;
            cursor += LexSpaceLength(cursor);
        }
        // After ";" the loop reads the next directive; a "}" right after ")" is handled by the
        // scan below.
        if (*cursor == ';')
        {
            ++cursor;
            continue;
        }
        // Anything else after a directive ends it: the group is skipped to its "}" or the NUL.
        while (*cursor != '\0' && *cursor != '}')
            ++cursor;
        // Adds one for the closing "}".
        return int32_t(cursor - group) + (*cursor == '}' ? 1 : 0);
    }
}

int32_t ParseFormatDirectivesN(const FormatState& base, const char* group, int32_t remaining, FormatState& format,
                               uint32_t& changes)
{
    if (remaining > kGroupWindow)
    {
        // Only a group longer than the window could reach the count from here; the text is
        // NUL-terminated, so parsing in place stays in memory, and the count still bounds it.
        const int32_t bytes = ParseFormatDirectives(base, group, format, changes);
        // The result is kept within the count.
        return bytes < remaining ? bytes : remaining;
    }
    // One extra byte holds the terminator.
    char window[kGroupWindow + 1];
    int32_t n = 0;
    // The copy stops at the count or at the text's own NUL, whichever comes first.
    while (n < remaining && group[n] != '\0')
    {
        window[n] = group[n];
        ++n;
    }
    // A group cut by the count looks unclosed in the copy, so it ends at the count. The result is
    // never more than the bytes copied.
    window[n] = '\0';
    return ParseFormatDirectives(base, window, format, changes);
}

// Each group advances the cursor by at least its two "{#" bytes, so the loop ends.
void ApplyFormatDirectives(const FormatState& base, const char* text, int32_t length, FormatState& result)
{
    CopyFormatState(result, base);
    // Masking makes -1 into 0x7FFFFFFF, so the text then ends only at its NUL.
    int32_t remaining = length & 0x7FFFFFFF;
    const char* cursor = text;
    while (remaining > 0)
    {
        // Text before the next group (the whole rest without directives).
        int32_t before = remaining;
        // This is tested again before every group, so a "reset" to a state without
        // kFormatDirectives stops all later groups.
        if ((result.flags & kFormatDirectives) != 0)
        {
            // The "i + 1" bound keeps both bytes of "{#" inside the count. A NUL ends the scan,
            // and the decoding below then stops at it.
            for (int32_t i = 0; i + 1 < remaining && cursor[i] != '\0'; ++i)
            {
                if (cursor[i] == '{' && cursor[i + 1] == '#')
                {
                    before = i;
                    break;
                }
            }
        }
        while (before > 0)
        {
            uint32_t codePoint;
            // The decode is bounded by the bytes before the group, so it never runs into the "{".
            const int32_t size = DecodeUtf8Within(cursor, before, codePoint);
            // A NUL ends the text, even when the count goes further.
            if (codePoint == 0)
                return;
            cursor += size;
            before -= size;
            remaining -= size;
        }
        if (remaining <= 0)
            return;
        // The change bits are not needed here; only the resulting state is kept.
        uint32_t changes = 0;
        const int32_t bytes = ParseFormatDirectivesN(base, cursor, remaining, result, changes);
        cursor += bytes;
        remaining -= bytes;
    }
}

} // namespace Vorn
