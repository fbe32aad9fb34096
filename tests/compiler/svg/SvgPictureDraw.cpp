/*
 * Gives a picture drawn by the shader and a PNG the same pixel layout, four floats per pixel with
 * rows top down, so tests can compare them. DrawSvgPicture reads the SVG into a document, resolves
 * and compiles it into a picture album, then builds picture 0 stretched over the whole target and
 * draws it. ReadPngPixels loads a PNG through cairo and unpacks each 32-bit pixel.
 */
#include "compiler/svg/SvgPictureDraw.h"

#include "compiler/album/AlbumTestSupport.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/svg/SvgReader.h"
#include "renderer/shader/RenderFlags.h"

#include <cairo.h>
#include <gtest/gtest.h>

namespace Vorn
{

std::vector<float> DrawSvgPicture(Test::GlTarget* target, const std::string& text)
{
    MorvelDocument document;
    SvgReader reader;
    EXPECT_TRUE(reader.ReadDocument(text.c_str(), &document.root));
    EXPECT_EQ(document.Resolve(), kResultOkay);
    CompiledAlbum compiled = CompileDocument(&document, AlbumMode::kPictures);
    EXPECT_EQ(compiled.result, kResultOkay);
    EXPECT_EQ(compiled.problem, "");
    // Exactly one picture must exist before picture 0 is read below; any other outcome returns an
    // empty buffer.
    if (compiled.result != kResultOkay || compiled.album.pictures.size() != 1)
        return {};
    // Picture y is up: the canvas's top edge goes to row 0.
    const float* canvas = compiled.album.pictures[0].canvas;
    // Pixels per canvas unit on each axis: a canvas from x 10 to 110 on a 200-wide target gives
    // scale 2.
    const float scale[2] = {float(target->Width()) / (canvas[2] - canvas[0]),
        float(target->Height()) / (canvas[3] - canvas[1])};
    // With scale 2 and canvas left 10, position x is -20, so the canvas's left edge lands on pixel
    // 0.
    const float position[2] = {-canvas[0] * scale[0], canvas[3] * scale[1]};
    std::vector<GlyphVertex> vertices;
    std::vector<uint32_t> indices;
    BuildAlbumPicture(compiled, 0, position, scale, &vertices, &indices);
    target->Upload(AlbumTextureData(compiled.album));
    return DrawPixels(target, SetPictureRenderFlags(compiled.album.pictures[0].flags, 0), vertices, indices,
        Test::GlTarget::Blend::kOver);
}

std::vector<float> ReadPngPixels(const std::string& path, int32_t width, int32_t height)
{
    std::vector<float> pixels;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // A PNG without an alpha channel (an opaque picture) loads as RGB24, whose top byte is unused.
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) &&
        cairo_image_surface_get_width(surface) == width && cairo_image_surface_get_height(surface) == height)
    {
        // OR-ing this mask into each pixel makes alpha read as 255 for RGB24, whatever the unused
        // byte holds.
        const uint32_t opaque = format == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0u;
        cairo_surface_flush(surface);
        const uint8_t* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int32_t y = 0; y < height; ++y)
        {
            // Rows are addressed by stride, which can exceed width times four.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            for (int32_t x = 0; x < width; ++x)
            {
                // Cairo's ARGB32 is premultiplied, alpha in the top byte.
                for (int shift : {16, 8, 0, 24})
                    pixels.push_back(float(((row[x] | opaque) >> shift) & 0xFF) / 255.0f);
            }
        }
    }
    // Cairo returns a surface even when loading fails, so it is destroyed on every path.
    cairo_surface_destroy(surface);
    return pixels;
}

} // namespace Vorn
