#pragma once
// TextBlock: the viewer's drawable for one piece of styled text. It holds counted references to
// up to eight fonts, its own copy of the format and font map it was made with, a model
// translation and one DrawState. Build runs the text engine on a UTF-8 text with format
// directives and writes the glyph geometry of every font slot into the DrawState's buffers, one
// slot after the other; Draw binds the pipeline once and draws each slot with its font's
// textures.
#include "base/math/Matrix4.h"
#include "demo/BackendInterface.h"
#include "demo/resources/FontResource.h"
#include "renderer/data/FontMap.h"
#include "renderer/data/FontSlot.h"
#include "renderer/format/FormatState.h"
#include "renderer/text/LineRecord.h"
#include "renderer/text/TextLayout.h"

#include <cstdint>

namespace Vorn
{

// Layout modes.
constexpr int32_t kLayoutSingleLine = 0;
constexpr int32_t kLayoutWrapped = 1;
constexpr int32_t kLayoutPerGlyph = 2;

// Lines one wrapped block builds at most.
constexpr int32_t kMaxTextLines = 256;
// Vertices one block holds at most: its indices are 16-bit with base vertex 0.
constexpr uint32_t kMaxBlockVertices = 65536;

// Moves one placed glyph of kLayoutPerGlyph: font is the glyph's font block, position (x, y)
// and the 2x2 matrix (by columns) are read and rewritten.
using GlyphTransformCallback = void (*)(const FontBlock* font, uint32_t glyph, float position[2], float matrix[4]);

// Bends a line around a circle of radius 50: a glyph whose centre lies at advance x along the
// line goes to angle x / 50 radians, turned to follow the circle.
void CircleGlyphTransform(const FontBlock* font, uint32_t glyph, float position[2], float matrix[4]);

// A FontMap with its storage inside the block: at most 6 rows and 24 slot bytes.
struct TextBlockFontMap : FontMap
{
    static constexpr int32_t kMaxRows = 6;
    static constexpr int32_t kMaxSlotBytes = 24;
    uint32_t keyStorage[kMaxRows];
    uint8_t slotStorage[kMaxSlotBytes];
};

class TextBlock
{
public:
    // Fonts a block can use.
    static constexpr int32_t kMaxFontSlots = 8;

    // fontCount fonts (1 to 8; more are not used) from fonts, each gaining one reference; map
    // null or ignored for a single font; format copied field by field (its pointer fields must
    // outlive the block); the model is the translation (x, y, 0). wrapWidth serves
    // kLayoutWrapped and the ellipsis forms, glyphCallback kLayoutPerGlyph. The pipeline is built
    // from the format's render flags and geometry type; with text the block is built at once,
    // without it it must be built before it is drawn.
    TextBlock(int32_t fontCount, FontResource* const* fonts, const FontMap* map, const FormatState* format,
              const char* text, float x, float y, int32_t layoutMode, float wrapWidth,
              GlyphTransformCallback glyphCallback);
    // Releases the fonts, last slot first, then the DrawState.
    ~TextBlock();
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    // Lays the NUL-terminated UTF-8 text out and replaces the block's geometry. A text starting
    // with '!' is the ellipsis form: the '!' is not shown and the text is cut to wrapWidth with
    // "..." behind it. A text without visible glyphs allocates nothing and draws nothing.
    // A block holds at most kMaxBlockVertices vertices and kMaxTextLines wrapped lines; what does
    // not fit is not built, and builtEnd tells where the next block should start.
    void Build(const char* text);

    // Binds the pipeline with matrix x model and draws every slot with its font's textures; with
    // overlay, the wireframe pass follows.
    void Draw(const Matrix4& matrix, bool overlay);

    DrawState drawState;
    FontResource* fonts[kMaxFontSlots];
    FormatState format;
    Matrix4 model;
    int32_t layoutMode;
    float wrapWidth;
    GlyphTransformCallback glyphCallback;
    int32_t fontCount;
    FontSlot fontSlots[kMaxFontSlots];
    TextBlockFontMap fontMap;

    // What the last Build made of its text: builtEnd is the byte offset (in the text given to
    // Build) of the first character not built, the text's length when everything was built;
    // builtLines the lines built (1 for the single-line modes with glyphs); builtHeight the
    // distance from the first line's baseline to the baseline after the last line built.
    int32_t builtEnd = 0;
    int32_t builtLines = 0;
    float builtHeight = 0.0f;
};

// Scratch shared by every build (builds must not overlap): the broken lines of a wrapped block
// and the layout of the ellipsis text "...".
extern LineRecord gTextLines[kMaxTextLines];
TextLayout* GetEllipsisLayout();

} // namespace Vorn
