#include "renderer/compile/CurveTexels.h"

#include "base/math/Half.h"

#include <cstring>

namespace Vorn
{
namespace
{

struct FloatTexel
{
    float v[4];

    void Set(float a, float b, float c, float d)
    {
        v[0] = a;
        v[1] = b;
        v[2] = c;
        v[3] = d;
    }

    // Writes the curve's two texels at a: (p0, p1) and (p2, 0, 0).
    struct CurveWriter
    {
        void Write(FloatTexel* a, const QuadraticBezier2& curve)
        {
            a[0].Set(curve.p0.x, curve.p0.y, curve.p1.x, curve.p1.y);
            a[1].Set(curve.p2.x, curve.p2.y, 0.0f, 0.0f);
        }
    };
};

struct HalfTexel
{
    Half v[4];

    void Set(float a, float b, float c, float d)
    {
        FloatsToHalves(v, a, b, c, d);
    }

    // Writes the curve's two texels at a: (p0, p1) and (p2, 0, 0) as halves. p1 and p2 are
    // converted together; p0 takes the halves of the previous curve's p2 when it has the same
    // bits, as it has at every shared start but for signed zeros, so nearly every curve costs
    // one conversion instead of two.
    struct CurveWriter
    {
        uint64_t endBits = 0;   // the previous curve's p2, as bits
        uint32_t endHalves = 0; // and as two halves
        bool hasEnd = false;

        void Write(HalfTexel* a, const QuadraticBezier2& curve)
        {
            // Four halves are eight bytes; the targets are little-endian, so the first two are
            // the low half of the word.
            Half converted[4];
            FloatsToHalves(converted, curve.p1.x, curve.p1.y, curve.p2.x, curve.p2.y);
            uint64_t halves;
            std::memcpy(&halves, converted, sizeof(halves));
            uint64_t startBits;
            std::memcpy(&startBits, &curve.p0, sizeof(startBits));
            uint32_t start = endHalves;
            if (!hasEnd || startBits != endBits)
            {
                FloatsToHalves(converted, curve.p0.x, curve.p0.y, 0.0f, 0.0f);
                std::memcpy(&start, converted, sizeof(start));
            }
            uint64_t texelA = uint64_t(start) | halves << 32;
            uint64_t texelB = halves >> 32;
            std::memcpy(a[0].v, &texelA, sizeof(texelA));
            std::memcpy(a[1].v, &texelB, sizeof(texelB));
            std::memcpy(&endBits, &curve.p2, sizeof(endBits));
            endHalves = uint32_t(texelB);
            hasEnd = true;
        }
    };
};

template <typename Texel>
bool WriteTexels(int32_t count, const QuadraticBezier2* curves, Texel* texels, int32_t width,
    int32_t height, int32_t cursor[2], CurveWorkspace* workspace)
{
    int32_t x = cursor[0];
    int32_t row = cursor[1];
    typename Texel::CurveWriter writer;
    for (int32_t i = 0; i < count; ++i)
    {
        const QuadraticBezier2& curve = curves[i];
        bool shared = i > 0 && curve.p0.x == curves[i - 1].p2.x && curve.p0.y == curves[i - 1].p2.y;
        if (shared && x < width)
        {
            --x; // the A texel goes over the previous curve's B texel
        }
        else if (shared || x >= width - 1)
        {
            if (!shared && x == width - 1 && texels)
                texels[size_t(row) * size_t(width) + size_t(x)].Set(0.0f, 0.0f, 0.0f, 0.0f);
            if (++row >= height)
            {
                cursor[0] = 0;
                cursor[1] = height;
                return false;
            }
            x = 0;
        }
        if (texels)
            writer.Write(&texels[size_t(row) * size_t(width) + size_t(x)], curve);
        workspace->curveLocations[i][0] = uint16_t(x);
        workspace->curveLocations[i][1] = uint16_t(row);
        x += 2;
    }
    cursor[0] = x;
    cursor[1] = row;
    return true;
}

} // namespace

bool WriteCurveTexels(int32_t count, const QuadraticBezier2* curves, void* texels, uint32_t format,
    const int32_t size[2], int32_t cursor[2], CurveWorkspace* workspace)
{
    if (count <= 0)
        return true;
    if (count > kMaxWorkspaceCurves || !IsCursorInTexture(size, cursor) || size[0] < 2)
        return false;
    if (format == kTexelFormatFloat)
        return WriteTexels(count, curves, static_cast<FloatTexel*>(texels), size[0], size[1], cursor, workspace);
    return WriteTexels(count, curves, static_cast<HalfTexel*>(texels), size[0], size[1], cursor, workspace);
}

} // namespace Vorn
