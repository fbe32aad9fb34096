#include "support/TexelReadback.h"

#include "base/Half.h"

namespace Vorn::Testing
{

void ReadCurveTexel(const void* texels, uint32_t format, int32_t width, int32_t x, int32_t row, float out[4])
{
    size_t index = size_t(row) * size_t(width) + size_t(x);
    for (int i = 0; i < 4; ++i)
    {
        if (format == kTexelFormatFloat)
            out[i] = static_cast<const float*>(texels)[4 * index + i];
        else
            out[i] = HalfToFloat(static_cast<const Half*>(texels)[4 * index + i]);
    }
}

QuadraticBezier2 ReadCurve(const void* texels, uint32_t format, int32_t width, int32_t x, int32_t row)
{
    float a[4], b[4];
    ReadCurveTexel(texels, format, width, x, row, a);
    ReadCurveTexel(texels, format, width, x + 1, row, b);
    return {Point2(a[0], a[1]), Point2(a[2], a[3]), Point2(b[0], b[1])};
}

std::vector<uint32_t> ReadBandList(const BandImage& image, const int32_t location[2], int32_t headerIndex)
{
    const uint16_t* header = image.At(location[0] + headerIndex, location[1]);
    int32_t start = location[0] + header[1];
    int32_t row = location[1] + (start >> kLogBandTextureWidth);
    int32_t x = start & (kBandTextureWidth - 1);
    std::vector<uint32_t> list;
    for (int32_t i = 0; i < header[0]; ++i)
    {
        const uint16_t* texel = image.At(x + i, row);
        list.push_back(PackTexelLocation(texel[0], texel[1]));
    }
    return list;
}

} // namespace Vorn::Testing
