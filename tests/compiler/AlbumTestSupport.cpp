/*
 * Helps the compiler tests run in memory. MemorySink gathers an album stream's bytes and can
 * refuse a chosen write call. RingPoints builds polygon data as Morvel text. CompileMorvelText
 * parses a text, compiles it as a glyph or picture album into a MemorySink, and reads the bytes
 * back through CheckAlbumFile.
 */
#include "AlbumTestSupport.h"

#include "compiler/GlyphAlbum.h"
#include "compiler/MorvelDocument.h"
#include "compiler/PictureAlbum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vorn
{

bool MemorySink::Write(const void* data, uint32_t size, void* userData)
{
    MemorySink* sink = static_cast<MemorySink*>(userData);
    // The post-increment counts every call, including the refused one. Because calls starts at 0,
    // the default failAt of -1 never matches.
    if (sink->calls++ == sink->failAt)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    sink->bytes.insert(sink->bytes.end(), p, p + size);
    return true;
}

std::string RingPoints(int32_t count, double radius)
{
    std::string text = "float[2] {";
    for (int32_t i = 0; i < count; ++i)
    {
        // Points are spaced 2π/count radians apart, starting on the positive x axis.
        double angle = i * 6.283185307179586 / count;
        // std::to_string writes six decimal places, which is the precision the generated text
        // carries.
        text += (i ? ", {" : "{") + std::to_string(radius * std::cos(angle)) + ", " +
            std::to_string(radius * std::sin(angle)) + "}";
    }
    return text + "}";
}

CompiledAlbum CompileMorvelText(const std::string& text, AlbumMode mode, bool compress)
{
    CompiledAlbum out;
    MorvelDocument document;
    ResultCode parsed = document.ParseText(text.c_str());
    EXPECT_EQ(parsed, kResultOkay) << text;
    MemorySink sink;
    OutputStream stream = {&MemorySink::Write, &sink, 0};
    // kPictures and kFloatPictures both go through CompilePictureAlbum and differ only in the
    // float flag.
    out.result = mode == AlbumMode::kGlyphs
        ? CompileGlyphAlbum(&document, &stream, nullptr, compress)
        : CompilePictureAlbum(&document, &stream, nullptr, mode == AlbumMode::kFloatPictures, compress);
    out.file = sink.bytes;
    // The file is read back only after a successful compile. Otherwise problem stays empty.
    if (out.result == kResultOkay)
        out.problem = CheckAlbumFile(out.file, &out.album);
    return out;
}

} // namespace Vorn
