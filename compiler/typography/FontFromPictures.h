#pragma once
// The colour font built from a directory of pictures. A file named by the hexadecimal digits of
// a code point becomes that code point's glyph; a name of several code points joined by "-"
// becomes a composed glyph that the first code point's glyph turns into when the others follow
// it. Each picture is split into colour layers (runs of geometry of one fill colour), each layer
// a glyph of its own, and the picture's glyph an Emoji listing them; layer glyphs whose curves
// equal an earlier layer glyph's are shared.
#include "base/containers/InlineArray.h"
#include "base/errors/ResultCode.h"

#include <cstdint>
#include <cstdio>

namespace Vorn
{

class MorvelDocument;

// One file of the directory: its name and its document, null when it did not load.
struct PictureFile
{
    const char* name;
    MorvelDocument* document;
};

// Loads a picture file into a document and resolves it; false after printing why not.
using PictureLoader = bool (*)(const char* path, MorvelDocument* document, FILE* messages);

// The code point the name starts with: its leading hexadecimal digits when there are one to
// eight of them and they give U+0001 to U+10FFFF; otherwise 0. The cursor moves past the digits.
uint32_t ParseHexCodePoint(const char** cursor);
// Code points joined by "-" from the cursor on: their count, or 0 when a part is no code point.
int32_t ParseCodePointSequence(const char** cursor, InlineArray<uint32_t, 16>& codePoints);

// Builds the font of the pictures, in their order, as a Font appended to the target's root, and
// resolves the target. Pictures that did not load are passed over; pictures without a canvas
// or without geometry are passed over with a message. Geometry, Fills and transforms move out
// of the picture documents into the font. Returns the target's resolve result.
[[nodiscard]] ResultCode BuildFontFromPictures(int32_t count, const PictureFile* pictures, MorvelDocument* target,
                                               FILE* messages);

// The whole mode: lists the regular files of the directory in byte order of their names, loads
// each with the loader into a document of its own and builds the font into the target. False
// after printing a message when the font does not resolve.
[[nodiscard]] bool BuildFontFromDirectory(const char* directory, PictureLoader load, MorvelDocument* target,
                                          FILE* messages);

} // namespace Vorn
