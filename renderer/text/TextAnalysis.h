#pragma once
// Text analysis: a UTF-8 text with format directives becomes the characters, format states and
// direction runs of a TextLayout; LayoutString adds the glyph entries.
#include "renderer/data/FontMap.h"
#include "renderer/data/FontSlot.h"
#include "renderer/text/TextLayout.h"

#include <cstdint>

namespace Vorn
{

// Analyses text into layout: fills characters, characterCount, formats and runs; formatCount
// and runCount count the states and runs that characters use (MapGlyphs sets them again for
// the characters it maps). length is the byte count with its top bit ignored (-1: up to the
// NUL); nothing at or past the count is read. At most 16383 characters, 256 states, 256 runs.
void ParseString(TextLayout& layout, const FormatState& base, const char* text, int32_t length);

// Mirrors paired brackets in right-to-left runs (at most 4 open at once); the last step of
// ParseString.
void MirrorBrackets(TextLayout& layout);

// ParseString, then MapGlyphs. map null: font slot 0 alone; layout null: the static default
// layout. finalFormat, when given, receives the state of the last format run that a character
// uses. Returns the layout used.
TextLayout* LayoutString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                         const char* text, int32_t length, FormatState* finalFormat, TextLayout* layout);

} // namespace Vorn
