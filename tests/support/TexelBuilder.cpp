/*
 * Lays out curve and band textures in memory for shader tests. Each reservation advances a cursor
 * along fixed-width rows and opens a new row when the run would not fit, so one reservation never
 * straddles rows. The Set calls write into row-major buffers that those reservations grew.
 * AddOutline stores the curves, then the band headers and their lists of curve locations. Textures
 * hands out the buffers, picking half or float curve data by format.
 */
#include "support/TexelBuilder.h"

#include "base/math/Half.h"

#include <algorithm>
#include <numeric>

namespace Vorn::Test
{

VertexWords WordsOf(const BandedOutline& outline, uint32_t flags)
{
    VertexWords words;
    // Packs the band location with x in the low 16 bits and y in the high 16 bits. The flags are
    // ORed onto the band-count word.
    words.bandLocation = uint32_t(outline.location[0]) | uint32_t(outline.location[1]) << 16;
    words.bandMaxWord = MakeBandMaxWord(uint32_t(outline.bandCountX), uint32_t(outline.bandCountY)) | flags;
    std::copy(outline.banding, outline.banding + 4, words.banding);
    return words;
}

TexelBuilder::TexelBuilder(uint32_t curveFormat) : format(curveFormat) {}

TexelLocation TexelBuilder::ReserveCurveTexels(int32_t count)
{
    // A run that would pass the row's end moves to x 0 of a new row, and the old row's tail stays
    // zero. For example, with 3 texels left in the row, a 2-texel request fits but a 4-texel
    // request moves on.
    if (curveRows == 0 || curveCursor[0] + count > kCurveWidth)
    {
        curveCursor = {0, curveRows};
        ++curveRows;
        // Both curve buffers grow together at four components per texel, so they always share one
        // layout.
        curveHalves.resize(size_t(curveRows) * kCurveWidth * 4, 0);
        curveFloats.resize(size_t(curveRows) * kCurveWidth * 4, 0.0f);
    }
    TexelLocation at = curveCursor;
    curveCursor[0] += count;
    return at;
}

TexelLocation TexelBuilder::ReserveBandTexels(int32_t count)
{
    if (bandRows == 0 || bandCursor[0] + count > kBandWidth)
    {
        bandCursor = {0, bandRows};
        ++bandRows;
        // Band texels are two 16-bit words each.
        bandTexels.resize(size_t(bandRows) * kBandWidth * 2, 0);
    }
    TexelLocation at = bandCursor;
    bandCursor[0] += count;
    return at;
}

void TexelBuilder::SetCurveTexel(const TexelLocation& at, const float values[4])
{
    // Index of the texel's first component: (row * width + x) * 4.
    size_t base = (size_t(at[1]) * kCurveWidth + size_t(at[0])) * 4;
    for (int i = 0; i < 4; ++i)
    {
        Half half;
        FloatToHalf(half, values[i]);
        curveHalves[base + i] = half.bits;
        curveFloats[base + i] = values[i];
    }
}

void TexelBuilder::SetBandTexel(const TexelLocation& at, uint32_t x, uint32_t y)
{
    size_t base = (size_t(at[1]) * kBandWidth + size_t(at[0])) * 2;
    // Only the low 16 bits of each value are kept.
    bandTexels[base] = uint16_t(x);
    bandTexels[base + 1] = uint16_t(y);
}

QuadraticBezier2 TexelBuilder::Stored(const QuadraticBezier2& curve) const
{
    // Returns the curve as the texture holds it: unchanged for 'FLT4', otherwise with each
    // coordinate rounded through a half float, as SetCurveTexel does for the half buffer.
    if (format == 'FLT4')
        return curve;
    auto round = [](float v) {
        Half half;
        FloatToHalf(half, v);
        return HalfToFloat(half);
    };
    return {{round(curve.p0.x), round(curve.p0.y)}, {round(curve.p1.x), round(curve.p1.y)},
        {round(curve.p2.x), round(curve.p2.y)}};
}

BandedOutline TexelBuilder::AddOutline(const std::vector<QuadraticBezier2>& curves, int32_t bandCountX,
    int32_t bandCountY, const TexelLocation* gradientLocation, const float* bandBox)
{
    std::vector<TexelLocation> curveLocations;
    float xmin = 1e30f, ymin = 1e30f, xmax = -1e30f, ymax = -1e30f;
    for (const QuadraticBezier2& curve : curves)
    {
        // Each curve gets its own two-texel pair, (p0, p1) then (p2, 0, 0), and consecutive pairs
        // may fall on different rows.
        TexelLocation at = ReserveCurveTexels(2);
        const float first[4] = {curve.p0.x, curve.p0.y, curve.p1.x, curve.p1.y};
        const float second[4] = {curve.p2.x, curve.p2.y, 0.0f, 0.0f};
        SetCurveTexel(at, first);
        SetCurveTexel({at[0] + 1, at[1]}, second);
        curveLocations.push_back(at);
        for (const Point2& p : {curve.p0, curve.p1, curve.p2})
        {
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
    }

    if (bandBox)
    {
        // A given bandBox replaces the control-point box, both for band membership and for the
        // banding scale below.
        xmin = bandBox[0];
        ymin = bandBox[1];
        xmax = bandBox[2];
        ymax = bandBox[3];
    }

    // Band i of an axis covers [min + i w, min + (i + 1) w], widened by a small margin; a curve
    // whose control points all lie on one line across the ray is left out (it never crosses).
    struct Axis
    {
        int32_t count;
        float min, max;
    };
    const Axis horizontal = {bandCountY, ymin, ymax};
    const Axis vertical = {bandCountX, xmin, xmax};
    auto members = [&](const Axis& axis, int32_t band, bool alongY) {
        // For example, with count 4, min 0 and max 1, w is 0.25, and band 1 spans [0.25 - 1/1024,
        // 0.5 + 1/1024].
        float w = (axis.max - axis.min) / float(axis.count);
        float low = axis.min + float(band) * w - 1.0f / 1024.0f;
        float high = axis.min + float(band + 1) * w + 1.0f / 1024.0f;
        std::vector<int32_t> list;
        for (size_t i = 0; i < curves.size(); ++i)
        {
            const QuadraticBezier2& c = curves[i];
            float a = alongY ? c.p0.y : c.p0.x, b = alongY ? c.p1.y : c.p1.x, d = alongY ? c.p2.y : c.p2.x;
            float lo = std::min({a, b, d}), hi = std::max({a, b, d});
            if (hi >= low && high >= lo && lo != hi)
                list.push_back(int32_t(i));
        }
        // Sorted by the largest coordinate along the ray, largest first.
        auto key = [&](int32_t i) {
            const QuadraticBezier2& c = curves[size_t(i)];
            return alongY ? std::max({c.p0.x, c.p1.x, c.p2.x}) : std::max({c.p0.y, c.p1.y, c.p2.y});
        };
        // stable_sort keeps the input order among curves with equal keys.
        std::stable_sort(list.begin(), list.end(), [&](int32_t l, int32_t r) { return key(l) > key(r); });
        return list;
    };
    std::vector<std::vector<int32_t>> lists;
    // Horizontal bands come first, then vertical ones; the headers are written in this same order.
    for (int32_t band = 0; band < bandCountY; ++band)
        lists.push_back(members(horizontal, band, true));
    for (int32_t band = 0; band < bandCountX; ++band)
        lists.push_back(members(vertical, band, false));

    int32_t headers = bandCountX + bandCountY;
    int32_t total = std::accumulate(lists.begin(), lists.end(), 0, [](int32_t s, const auto& l) {
        return s + int32_t(l.size());
    });
    int32_t extra = gradientLocation ? 1 : 0;
    // One reservation holds the gradient reference, all headers and all lists, so an outline's
    // band data stays in one row.
    TexelLocation start = ReserveBandTexels(extra + headers + total);
    if (gradientLocation)
        SetBandTexel(start, uint32_t((*gradientLocation)[0]), uint32_t((*gradientLocation)[1]));
    // The returned location points past the optional gradient texel, at the first header.
    TexelLocation location = {start[0] + extra, start[1]};
    // List offsets are relative to location and start just past the headers. For example, with 2
    // headers and lists of 3 and 1 entries, the offsets are 2 and 5, and the entries fill x + 2
    // through x + 5.
    int32_t offset = headers;
    for (int32_t band = 0; band < headers; ++band)
    {
        const std::vector<int32_t>& list = lists[size_t(band)];
        SetBandTexel({location[0] + band, location[1]}, uint32_t(list.size()), uint32_t(offset));
        for (size_t k = 0; k < list.size(); ++k)
        {
            const TexelLocation& curve = curveLocations[size_t(list[k])];
            SetBandTexel({location[0] + offset + int32_t(k), location[1]}, uint32_t(curve[0]), uint32_t(curve[1]));
        }
        offset += int32_t(list.size());
    }

    BandedOutline outline;
    outline.location = location;
    outline.bandCountX = bandCountX;
    outline.bandCountY = bandCountY;
    // The scale and offset map the box onto [0, count] band coordinates as band = coordinate *
    // scale + offset. A flat box gets scale 0 and offset 0, which puts every point in band 0.
    float scaleX = xmax > xmin ? float(bandCountX) / (xmax - xmin) : 0.0f;
    float scaleY = ymax > ymin ? float(bandCountY) / (ymax - ymin) : 0.0f;
    outline.banding[0] = scaleX;
    outline.banding[1] = scaleY;
    outline.banding[2] = -xmin * scaleX;
    outline.banding[3] = -ymin * scaleY;
    return outline;
}

TexelLocation TexelBuilder::AddCurveRun(const std::vector<QuadraticBezier2>& curves)
{
    // A run of n curves takes n + 1 texels: each curve's start and control point, then the last
    // curve's end point. Each curve's end is read from the next texel's start, so the run relies
    // on the curves being connected.
    TexelLocation at = ReserveCurveTexels(int32_t(curves.size()) + 1);
    for (size_t j = 0; j < curves.size(); ++j)
    {
        const float texel[4] = {curves[j].p0.x, curves[j].p0.y, curves[j].p1.x, curves[j].p1.y};
        SetCurveTexel({at[0] + int32_t(j), at[1]}, texel);
    }
    const float last[4] = {curves.back().p2.x, curves.back().p2.y, 0.0f, 0.0f};
    SetCurveTexel({at[0] + int32_t(curves.size()), at[1]}, last);
    return at;
}

TexelLocation TexelBuilder::AddGradient(const float geometry[4], const float color1[4], const float color2[4])
{
    // Three texels in order: geometry, first colour, second colour.
    TexelLocation at = ReserveCurveTexels(3);
    SetCurveTexel(at, geometry);
    SetCurveTexel({at[0] + 1, at[1]}, color1);
    SetCurveTexel({at[0] + 2, at[1]}, color2);
    return at;
}

TexelLocation TexelBuilder::AddLayerTable(const std::vector<TexelLocation>& layers,
    const std::vector<std::array<uint8_t, 3>>& colors)
{
    // The table is a count texel followed by two texels per layer. The first holds the layer's
    // location. The second holds R and G in the first word, and B with 0xFF in the high byte in
    // the second.
    TexelLocation at = ReserveBandTexels(1 + 2 * int32_t(layers.size()));
    SetBandTexel(at, uint32_t(layers.size()), 0);
    for (size_t i = 0; i < layers.size(); ++i)
    {
        int32_t x = at[0] + 1 + 2 * int32_t(i);
        SetBandTexel({x, at[1]}, uint32_t(layers[i][0]), uint32_t(layers[i][1]));
        SetBandTexel({x + 1, at[1]}, colors[i][0] | uint32_t(colors[i][1]) << 8, colors[i][2] | 0xFF00u);
    }
    return at;
}

GlTextureData TexelBuilder::Textures() const
{
    GlTextureData data;
    data.curveFormat = format;
    data.curveWidth = kCurveWidth;
    data.curveHeight = curveRows;
    // Only the buffer matching the format is exposed. The pointers stay valid only until a later
    // reservation grows and may reallocate the buffers.
    data.curveTexels = format == 'FLT4' ? static_cast<const void*>(curveFloats.data()) : curveHalves.data();
    data.bandWidth = kBandWidth;
    data.bandHeight = bandRows;
    data.bandTexels = bandTexels.data();
    return data;
}

} // namespace Vorn::Test
