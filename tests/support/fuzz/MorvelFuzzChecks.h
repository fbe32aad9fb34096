#pragma once
// Checks the Morvel fuzz targets share: a document's text, and the colour font built from a
// resolved picture.
#include "compiler/typography/FontFromPictures.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/morvel/MorvelTextBuffer.h"

#include <cstdint>
#include <string>

namespace Vorn
{

inline bool AppendMorvelText(const void* data, uint32_t count, void* userData)
{
    static_cast<std::string*>(userData)->append(static_cast<const char*>(data), count);
    return true;
}

inline std::string MorvelText(MorvelDocument& document)
{
    std::string text;
    {
        MorvelTextBuffer buffer(AppendMorvelText, &text);
        WriteMorvelFile(&document, buffer);
    }
    return text;
}

// Whether the resolved picture, under a file name of a code point, becomes a colour font that
// resolves and whose text reads back into the same text. The picture gives up its geometry.
inline bool ColourFontReadsBack(MorvelDocument* picture, const char* name)
{
    const PictureFile file = {name, picture};
    MorvelDocument font;
    if (BuildFontFromPictures(1, &file, &font, nullptr) != kResultOkay)
        return false;
    std::string text = MorvelText(font);
    MorvelDocument again;
    return again.ParseText(text.c_str()) == kResultOkay && MorvelText(again) == text;
}

} // namespace Vorn
