/*
 * Turns a UTF-8 text into a TextLayout's character records, format states and direction runs, then
 * hands it to glyph mapping. ParseString walks the bytes once: directive groups edit or add format
 * states, and each decoded character gets a record carrying the style flags pending since the
 * previous character. A RunSplitter, fed each character's strong direction, cuts direction runs as
 * it goes. MirrorBrackets then reads those run values and run-start flags to swap bracket code
 * points. LayoutString chains parsing and MapGlyphs on one layout, by default the static one.
 */
#include "renderer/text/TextAnalysis.h"

#include "base/text/Utf8.h"
#include "renderer/format/FormatDirectives.h"
#include "renderer/text/GlyphMapping.h"
#include "renderer/unicode/UnicodeTables.h"

namespace Vorn
{
namespace
{

// Zero-initialised, so its characters pointer stays null until GetDefaultTextLayout first points
// it at its arrays.
TextLayoutStorage defaultLayoutStorage;

constexpr uint16_t kStrongDirections = kCharLeftToRight | kCharRightToLeft;

// Direction runs as analysis finds them: a run against the base direction reaches from its
// first strong character to its last; neutrals after it return to the base direction.
struct RunSplitter
{
    TextLayout& layout;
    uint16_t baseDirection;
    // Starts at the base direction, so a leading base-direction character opens no run.
    uint16_t lastStrong;
    int32_t runCount = 1;
    // Index of the latest strong character against the base direction; a base run resumes just
    // after it, so neutrals between it and the next base character go to the base run.
    int32_t lastOpposite = 0;

    RunSplitter(TextLayout& l, uint16_t base) : layout(l), baseDirection(base), lastStrong(base)
    {
        layout.runs[0] = 1.0f;
    }

    void StartRun(int32_t character, float value)
    {
        layout.characters[character].flags |= kStyleRunStart;
        layout.runs[runCount++] = value;
    }

    // Example, base left-to-right, "ab CD e" with C and D right-to-left: C (index 3) starts a -1
    // run at 3, D moves lastOpposite to 4, and e starts a +1 run at 5, giving runs 1, -1, 1.
    void Add(int32_t index, uint16_t properties)
    {
        const uint16_t direction = properties & kStrongDirections;
        if (direction == 0)
            return;
        if (direction == baseDirection)
        {
            if (lastStrong != direction && runCount < kLayoutRunRoom)
                StartRun(lastOpposite + 1, 1.0f);
        }
        else
        {
            if (lastStrong != direction)
            {
                // Run 0 already begins at character 0, so its value is flipped instead of adding a
                // run.
                if (index == 0)
                    layout.runs[0] = -1.0f;
                else if (runCount < kLayoutRunRoom)
                    StartRun(index, -1.0f);
            }
            lastOpposite = index;
        }
        lastStrong = direction;
    }

    // Neutral characters after the last opposite one go back to the base direction.
    void Finish(int32_t characterCount)
    {
        if (lastStrong != baseDirection && lastOpposite + 1 < characterCount && runCount < kLayoutRunRoom)
            StartRun(lastOpposite + 1, 1.0f);
    }
};

bool IsInlineObject(const FormatState& format, uint32_t codePoint)
{
    // Unsigned subtraction wraps code points below objectBase to huge values, so one comparison
    // tests the range from objectBase to objectBase + objectCount.
    return codePoint - format.objectBase < format.objectCount;
}

} // namespace

TextLayout* InitTextLayoutStorage(TextLayoutStorage& storage)
{
    TextLayout& layout = storage.layout;
    layout.characterCount = 0;
    layout.glyphCount = 0;
    layout.formatCount = 0;
    layout.runCount = 0;
    layout.characters = storage.characters;
    layout.glyphs = storage.glyphs;
    layout.formats = storage.formats;
    layout.runs = storage.runs;
    return &layout;
}

TextLayout* GetDefaultTextLayout()
{
    if (defaultLayoutStorage.layout.characters == nullptr)
        InitTextLayoutStorage(defaultLayoutStorage);
    return &defaultLayoutStorage.layout;
}

void ParseString(TextLayout& layout, const FormatState& base, const char* text, int32_t length)
{
    CharacterRecord* characters = layout.characters;
    FormatState* formats = layout.formats;
    CopyFormatState(formats[0], base);

    // The open state is the one a group changes in place while no character follows it.
    FormatState* current = &formats[0];
    // Starts at formats[0], so groups before the first character edit the base copy instead of
    // adding a state.
    FormatState* open = current;
    int32_t stateCount = 1;
    // stateCount counts states allocated; usedStates only those some character starts, so a state
    // made by a trailing group is not counted.
    int32_t usedStates = 1;
    // Style flags for the next character; its low byte becomes that character's flags.
    uint32_t pending = 0;
    FormatState scratch;

    const bool directives = (base.flags & kFormatDirectives) != 0;
    const bool bidi = (base.flags & kFormatBidi) != 0;
    RunSplitter runs(layout, (base.flags & kFormatRightToLeft) != 0 ? kCharRightToLeft : kCharLeftToRight);
    uint16_t seen = 0;

    // Clearing the top bit turns -1 into the largest count, so the loop then ends only at a NUL
    // byte.
    int32_t remaining = length & 0x7FFFFFFF;
    int32_t offset = 0;
    int32_t count = 0;
    while (remaining > 0)
    {
        const char* p = text + offset;
        if (directives && p[0] == '{' && remaining >= 2 && p[1] == '#')
        {
            FormatState* target = open;
            uint32_t scratchChanges = 0;
            uint32_t* changes = &pending;
            // A character has been read since the last group, so the group needs a fresh state
            // copied from the current one.
            if (target == nullptr)
            {
                if (stateCount < kLayoutFormatRoom)
                {
                    current = open = target = &CopyFormatState(formats[stateCount++], *current);
                    pending = kStyleNewFormat;
                }
                else
                {
                    // Past the last state a group is parsed and dropped.
                    target = &CopyFormatState(scratch, *current);
                    changes = &scratchChanges;
                }
            }
            const int32_t bytes = ParseFormatDirectivesN(base, p, remaining, *target, *changes);
            offset += bytes;
            remaining -= bytes;
            continue;
        }

        uint32_t codePoint = uint8_t(p[0]);
        // A byte below 0x80 is its own code point; otherwise the decoder sets codePoint and
        // returns the byte count.
        const int32_t size = codePoint < 0x80 ? 1 : DecodeUtf8Within(p, remaining, codePoint);
        if (codePoint == 0)
            break;
        // Inline objects get no properties, so they count as neutral for runs and are never
        // mirrored.
        const uint16_t properties = IsInlineObject(base, codePoint) ? 0 : GetUnicodeProperties(codePoint);
        CharacterRecord& record = characters[count];
        record.offset = offset;
        record.codePoint = codePoint;
        record.properties = properties;
        record.size = uint8_t(size);
        record.flags = uint8_t(pending);
        if ((pending & kStyleNewFormat) != 0)
            ++usedStates;
        seen |= properties;
        offset += size;
        remaining -= size;
        if (bidi)
            runs.Add(count, properties);
        ++count;
        if (count == kMaxLayoutCharacters)
            break;
        // Any later group must now start a new state rather than change the one this character
        // uses.
        open = nullptr;
        pending = 0;
    }
    if (bidi)
        runs.Finish(count);

    // The terminator records the end offset, so the size of the last character can be read as a
    // difference of offsets.
    CharacterRecord& terminator = characters[count];
    terminator.offset = offset;
    terminator.codePoint = 0;
    terminator.properties = kCharControl;
    terminator.size = 0;
    terminator.flags = 0;
    layout.characterCount = count;
    layout.glyphCount = 0;
    layout.formatCount = usedStates;
    layout.runCount = runs.runCount;

    if (bidi && (seen & kCharMirrored) != 0)
        MirrorBrackets(layout);
}

void MirrorBrackets(TextLayout& layout)
{
    struct OpenBracket
    {
        uint32_t codePoint;
        bool mirrored;
    };
    constexpr int32_t kMaxOpen = 4;
    OpenBracket stack[kMaxOpen];
    int32_t depth = 0;

    // Run values are relative to the base direction; multiplying by the base sign makes a negative
    // value mean right-to-left.
    const float baseSign = (layout.formats[0].flags & kFormatRightToLeft) != 0 ? -1.0f : 1.0f;
    float direction = baseSign * layout.runs[0];
    int32_t run = 0;
    for (int32_t i = 0; i < layout.characterCount; ++i)
    {
        CharacterRecord& c = layout.characters[i];
        if ((c.flags & kStyleNewRun) != 0 && run + 1 < kLayoutRunRoom)
            direction = baseSign * layout.runs[++run];
        if ((c.properties & kCharMirrored) == 0)
            continue;
        const uint32_t mirror = FindMirror(c.codePoint);
        if (mirror == 0)
            continue;
        // The current character's mirror equals the open bracket on top of the stack, so it closes
        // that bracket. A closing bracket with no such partner is pushed like an opening one.
        if (depth > 0 && stack[depth - 1].codePoint == mirror)
        {
            // A closing bracket follows its opening partner, whatever its own run's direction.
            if (stack[--depth].mirrored)
                c.codePoint = mirror;
        }
        else if (depth < kMaxOpen)
        {
            // Stores the code point before it is replaced, so the partner's mirror still matches
            // it.
            stack[depth++] = {c.codePoint, direction < 0.0f};
            if (direction < 0.0f)
                c.codePoint = mirror;
        }
    }
}

TextLayout* LayoutString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                         const char* text, int32_t length, FormatState* finalFormat, TextLayout* layout)
{
    if (layout == nullptr)
        layout = GetDefaultTextLayout();
    ParseString(*layout, format, text, length);
    MapGlyphs(*layout, fontCount, fonts, map != nullptr ? *map : kDefaultFontMap);
    if (finalFormat != nullptr)
        CopyFormatState(*finalFormat, layout->formats[layout->formatCount - 1]);
    return layout;
}

} // namespace Vorn
