#pragma once
// TextLayout: one UTF-8 text analysed under one base FormatState: its characters, the format
// states its directive groups made, its direction runs and, after glyph mapping, its glyph
// entries. Every text operation after analysis only reads it.
#include "renderer/format/FormatState.h"

#include <cstdint>

namespace Vorn
{

// Style-change flags: the flags byte of a character, copied into the top byte of the glyph
// entry that starts with it. Every layout walk restarts the named state there.
constexpr uint8_t kStyleNewFormat = 0x1; // the next format state starts here (analysis)
constexpr uint8_t kStyleNewRun = 0x2;    // the next direction run starts here (analysis)
constexpr uint8_t kStyleNewFont = 0x4;   // the font slot changes here (glyph mapping)
constexpr uint8_t kStyleColor = 0x8;     // colours changed (directives)
constexpr uint8_t kStyleKerning = 0x10;  // no kerning pair across this point (directives)
constexpr uint8_t kStyleMarks = 0x20;    // no mark attaches across this point (directives)
// A new direction run restarts colour, kerning and marks; so does a font change.
constexpr uint8_t kStyleRunStart = kStyleNewRun | kStyleColor | kStyleKerning | kStyleMarks;
constexpr uint8_t kStyleFontStart = kStyleNewFont | kStyleColor | kStyleKerning | kStyleMarks;

// Room of a layout's arrays; the last place of the character and glyph arrays holds the
// terminating record.
constexpr int32_t kLayoutCharacterRoom = 16384;
constexpr int32_t kLayoutGlyphRoom = 17408;
constexpr int32_t kLayoutFormatRoom = 256;
constexpr int32_t kLayoutRunRoom = 256;
constexpr int32_t kMaxLayoutCharacters = kLayoutCharacterRoom - 1;
constexpr int32_t kMaxLayoutGlyphs = kLayoutGlyphRoom - 1;

// Glyph words of GlyphEntry: low 24 bits glyph, inline object or terminator; top 8 bits flags.
constexpr uint32_t kGlyphIndexMask = 0xFFFFFF;
constexpr uint32_t kInlineObjectGlyph = 0xFF0000; // + object number
constexpr uint32_t kTerminatorGlyph = 0xFFFFFF;
// Object numbers that fit below the terminator.
constexpr uint32_t kMaxInlineObjects = kTerminatorGlyph - kInlineObjectGlyph;

constexpr uint32_t GlyphIndexOf(uint32_t glyphWord) { return glyphWord & kGlyphIndexMask; }
constexpr uint8_t GlyphFlagsOf(uint32_t glyphWord) { return uint8_t(glyphWord >> 24); }
// Inline objects and the terminator: words that name no record of a glyph table.
constexpr bool IsInlineObjectGlyph(uint32_t glyphWord) { return GlyphIndexOf(glyphWord) >= kInlineObjectGlyph; }

struct CharacterRecord
{
    int32_t offset;      // byte offset in the text
    uint32_t codePoint;  // decoded (U+FFFD for a bad byte); bracket mirroring may replace it
    uint16_t properties; // kChar* bits
    uint8_t size;        // bytes of its UTF-8 encoding (1 for a bad byte, 0 for the terminator)
    uint8_t flags;       // kStyle* flags that take effect here
};

struct GlyphEntry
{
    uint32_t glyph;         // glyph word: see GlyphIndexOf, GlyphFlagsOf
    int32_t character;      // index of the entry's first character
    uint8_t characterCount; // characters the entry stands for (more than 1 for a ligature)
    uint8_t fontSlot;
    uint8_t formatIndex;
    uint8_t runIndex;
};

static_assert(sizeof(CharacterRecord) == 12);
static_assert(sizeof(GlyphEntry) == 12);

struct TextLayout
{
    int32_t characterCount; // without the terminating record
    int32_t glyphCount;     // without the terminating entry
    int32_t formatCount;    // 1 + characters that start a new state
    int32_t runCount;       // 1 + characters that start a new run
    CharacterRecord* characters; // room for kLayoutCharacterRoom records
    GlyphEntry* glyphs;          // room for kLayoutGlyphRoom entries
    FormatState* formats;        // room for kLayoutFormatRoom states
    float* runs;                 // room for kLayoutRunRoom values: +1 base direction, -1 against it
};

// A layout with its arrays behind its header, for callers that keep their own.
struct TextLayoutStorage
{
    TextLayout layout;
    CharacterRecord characters[kLayoutCharacterRoom];
    GlyphEntry glyphs[kLayoutGlyphRoom];
    FormatState formats[kLayoutFormatRoom];
    float runs[kLayoutRunRoom];
};

// Points the header of storage at its arrays and returns it.
TextLayout* InitTextLayoutStorage(TextLayoutStorage& storage);

// The static layout that serves every call passing none; overwritten by the next analysis
// into it.
TextLayout* GetDefaultTextLayout();

} // namespace Vorn
