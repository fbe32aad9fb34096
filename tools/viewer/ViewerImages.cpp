/*
 * Converts X window dumps to PNG, writes RGBA pixel buffers as PNG through cairo, and compares two
 * PNGs pixel by pixel. ConvertXwdToPng decodes the dump into an RGBA buffer and hands it to
 * WritePng, while ComparePngs loads both files through ReadPng into packed RGB images. Both cairo
 * paths treat each pixel as a 32-bit word with red in bits 16–23, green in 8–15 and blue in 0–7.
 */
#include "tools/viewer/ViewerImages.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace Vorn
{
namespace
{

// Most significant byte first: bytes 00 00 01 2C give 300.
uint32_t ReadBig32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The channel value under mask (8 bits per channel on the screens the checks use).
uint8_t Channel(uint32_t pixel, uint32_t mask)
{
    // A zero mask means the channel is absent, and the shift loop below would never end on it.
    if (mask == 0)
        return 0;
    // The shift is the mask's count of trailing zeros: mask 0x00FF0000 gives 16, so pixel
    // 0x00123456 yields 0x12.
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    return uint8_t((pixel & mask) >> shift);
}

// rgb holds width * height * 3 bytes, rows top to bottom, each pixel as red, green, blue.
struct Image
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

bool ReadPng(const char* path, Image* image)
{
    // Cairo returns an error surface rather than null on failure, so the status is checked and
    // that surface is still destroyed.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        std::fprintf(stderr, "cannot read %s\n", path);
        cairo_surface_destroy(surface);
        return false;
    }
    // Flush before reading the pixel memory directly.
    cairo_surface_flush(surface);
    image->width = cairo_image_surface_get_width(surface);
    image->height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    image->rgb.resize(size_t(image->width) * image->height * 3);
    for (int32_t y = 0; y < image->height; ++y)
        for (int32_t x = 0; x < image->width; ++x)
        {
            // Rows are addressed through the stride, which may exceed width * 4, and the alpha
            // byte in the top bits is dropped.
            uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + size_t(y) * stride + size_t(x) * 4);
            uint8_t* out = &image->rgb[(size_t(y) * image->width + x) * 3];
            out[0] = uint8_t(pixel >> 16);
            out[1] = uint8_t(pixel >> 8);
            out[2] = uint8_t(pixel);
        }
    cairo_surface_destroy(surface);
    return true;
}

} // namespace

// rgba is width * height * 4 bytes, row-major; its alpha byte is never read and every pixel is
// written opaque.
bool WritePng(const char* path, int32_t width, int32_t height, const uint8_t* rgba)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Flush before writing pixel memory directly; mark_dirty afterwards tells cairo the data
    // changed.
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = rgba + (size_t(y) * width + x) * 4;
            *reinterpret_cast<uint32_t*>(data + size_t(y) * stride + size_t(x) * 4) =
                0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    cairo_surface_mark_dirty(surface);
    bool ok = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool ConvertXwdToPng(const char* xwdPath, const char* pngPath)
{
    std::ifstream file(xwdPath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The 100 bytes are the 25 big-endian header words read below.
    if (bytes.size() < 100)
    {
        std::fprintf(stderr, "%s: not an X window dump\n", xwdPath);
        return false;
    }
    uint32_t header[25];
    for (int i = 0; i < 25; ++i)
        header[i] = ReadBig32(&bytes[size_t(i) * 4]);
    // Fields follow the XWD header layout: size, version, pixmap format, width, height, byte
    // order, bits per pixel, bytes per line, the red, green and blue masks, and the colour count.
    const uint32_t headerSize = header[0];
    const uint32_t version = header[1];
    const uint32_t format = header[2];
    const int32_t width = int32_t(header[4]);
    const int32_t height = int32_t(header[5]);
    // Byte order 0 is LSBFirst.
    const bool lsbFirst = header[7] == 0;
    const uint32_t bitsPerPixel = header[11];
    const uint32_t bytesPerLine = header[12];
    const uint32_t masks[3] = {header[14], header[15], header[16]};
    const uint32_t colorCount = header[19];
    // Pixels follow the header and the colormap of 12-byte entries: a 100-byte header with 0
    // colours puts them at 100.
    const size_t pixelsAt = size_t(headerSize) + size_t(colorCount) * 12;
    // Version 7 ZPixmap of 32-bit pixels: what xwd writes for 24-bit TrueColor screens.
    if (version != 7 || format != 2 || bitsPerPixel != 32 || width <= 0 || height <= 0 ||
        bytes.size() < pixelsAt + size_t(bytesPerLine) * height || bytesPerLine < uint32_t(width) * 4)
    {
        std::fprintf(stderr, "%s: not a 32-bit ZPixmap dump\n", xwdPath);
        return false;
    }
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = &bytes[pixelsAt + size_t(y) * bytesPerLine + size_t(x) * 4];
            // In LSBFirst order p[0] is the lowest byte of the pixel.
            uint32_t pixel = lsbFirst ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                                      : ReadBig32(p);
            uint8_t* out = &rgba[(size_t(y) * width + x) * 4];
            // The masks are in red, green, blue order, matching out[0..2].
            for (int c = 0; c < 3; ++c)
                out[c] = Channel(pixel, masks[c]);
            out[3] = 255;
        }
    if (!WritePng(pngPath, width, height, rgba.data()))
    {
        std::fprintf(stderr, "cannot write %s\n", pngPath);
        return false;
    }
    return true;
}

// Fails on unreadable files or differing sizes; otherwise passes when the differing share of
// compared pixels is within allowedFraction.
bool ComparePngs(const char* a, const char* b, const ImageComparison& comparison)
{
    Image first;
    Image second;
    if (!ReadPng(a, &first) || !ReadPng(b, &second))
        return false;
    if (first.width != second.width || first.height != second.height)
    {
        std::fprintf(stderr, "%s is %d x %d, %s is %d x %d\n", a, first.width, first.height, b, second.width,
                     second.height);
        return false;
    }
    // Ignore boxes are left, top, right, bottom with right and bottom exclusive; ignored pixels
    // are left out of compared.
    const auto ignored = [&comparison](int32_t x, int32_t y) {
        for (int32_t i = 0; i < comparison.ignoreCount; ++i)
        {
            const int32_t* box = comparison.ignore[i];
            if (x >= box[0] && x < box[2] && y >= box[1] && y < box[3])
                return true;
        }
        return false;
    };
    size_t differing = 0;
    size_t compared = 0;
    int32_t worst = 0;
    // Bounds start inverted so the first differing pixel sets all four; unlike ignore boxes they
    // are inclusive.
    int32_t bounds[4] = {first.width, first.height, -1, -1};
    for (int32_t y = 0; y < first.height; ++y)
        for (int32_t x = 0; x < first.width; ++x)
        {
            if (ignored(x, y))
                continue;
            ++compared;
            // A pixel's difference is its largest channel difference: (10, 20, 30) against (12,
            // 25, 30) gives 5.
            int32_t largest = 0;
            for (int c = 0; c < 3; ++c)
            {
                size_t i = (size_t(y) * first.width + x) * 3 + c;
                largest = std::max(largest, std::abs(int32_t(first.rgb[i]) - int32_t(second.rgb[i])));
            }
            worst = std::max(worst, largest);
            if (largest > comparison.tolerance)
            {
                ++differing;
                bounds[0] = std::min(bounds[0], x);
                bounds[1] = std::min(bounds[1], y);
                bounds[2] = std::max(bounds[2], x);
                bounds[3] = std::max(bounds[3], y);
            }
        }
    if (differing == 0)
        return true;
    std::fprintf(stderr, "%s and %s: %zu of %zu pixels differ by more than %d (at most %d), within (%d, %d)-(%d, %d)\n",
                 a, b, differing, compared, comparison.tolerance, worst, bounds[0], bounds[1], bounds[2], bounds[3]);
    // The summary is printed even on a pass: 50 differing of 10000 compared with allowedFraction
    // 0.01 gives 50 <= 100, true.
    return double(differing) <= comparison.allowedFraction * double(compared);
}

} // namespace Vorn
