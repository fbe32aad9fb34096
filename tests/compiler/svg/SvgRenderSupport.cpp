#include "compiler/svg/SvgRenderSupport.h"

#include "compiler/album/AlbumTestSupport.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/svg/SvgReader.h"
#include "renderer/shader/RenderFlags.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>

namespace Vorn
{

std::vector<double> ReadPngAlpha(const std::string& path, int32_t width, int32_t height)
{
    std::vector<double> alpha;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 &&
        cairo_image_surface_get_width(surface) == width && cairo_image_surface_get_height(surface) == height)
    {
        cairo_surface_flush(surface);
        const uint8_t* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int32_t y = 0; y < height; ++y)
        {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            for (int32_t x = 0; x < width; ++x)
                alpha.push_back(double(row[x] >> 24) / 255.0);
        }
    }
    cairo_surface_destroy(surface);
    return alpha;
}

bool HasReferenceRenderer()
{
    return std::system("rsvg-convert --version > /dev/null 2>&1") == 0;
}

std::vector<double> RenderReferenceFile(const std::string& svgPath, int32_t width, int32_t height,
    const std::string& directory)
{
    const std::string png = directory + "/reference.png";
    const std::string command = "rsvg-convert -w " + std::to_string(width) + " -h " + std::to_string(height) +
        " -o '" + png + "' '" + svgPath + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return ReadPngAlpha(png, width, height);
}

std::vector<double> RenderReferenceText(const std::string& svgText, int32_t width, int32_t height,
    const std::string& directory)
{
    const std::string path = directory + "/picture.svg";
    std::ofstream(path, std::ios::binary) << svgText;
    return RenderReferenceFile(path, width, height, directory);
}

std::vector<double> DrawSvgPicture(Test::GlTarget* target, const std::string& svgText)
{
    MorvelDocument document;
    SvgReader reader;
    EXPECT_TRUE(reader.ReadDocument(svgText.c_str(), &document.root));
    EXPECT_EQ(document.Resolve(), kResultOkay);
    CompiledAlbum compiled = CompileDocument(&document, AlbumMode::kPictures);
    EXPECT_EQ(compiled.result, kResultOkay);
    EXPECT_EQ(compiled.problem, "");
    EXPECT_EQ(compiled.album.pictures.size(), 1u);
    if (compiled.result != kResultOkay || compiled.album.pictures.size() != 1)
        return {};
    // The canvas fills the image, stretched as the other renderer stretches a canvas whose
    // shape differs from the image's: its top left corner at pixel (0, 0), picture y up.
    const float* canvas = compiled.album.pictures[0].canvas;
    const float scale[2] = {float(target->Width()) / (canvas[2] - canvas[0]),
        float(target->Height()) / (canvas[3] - canvas[1])};
    const float position[2] = {-canvas[0] * scale[0], canvas[3] * scale[1]};
    std::vector<GlyphVertex> vertices;
    std::vector<uint32_t> indices;
    BuildAlbumPicture(compiled, 0, position, scale, &vertices, &indices);
    target->Upload(AlbumTextureData(compiled.album));
    uint32_t flags = SetPictureRenderFlags(compiled.album.pictures[0].flags, 0);
    return DrawAlpha(target, flags, vertices, indices, Test::GlTarget::Blend::kOver);
}

std::string MakeRenderDirectory()
{
    std::string directory = ::testing::TempDir() + "vorn-svg-render-XXXXXX";
    if (!mkdtemp(directory.data()))
        return {};
    return directory;
}

} // namespace Vorn
