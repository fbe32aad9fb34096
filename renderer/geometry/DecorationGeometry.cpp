/*
 * Builds the rectangle of an underline or strike-through in two calls. SetupDecoration runs when a
 * run starts and stores the vertical extent, the skew offsets, the unwidened em range and the edge
 * colours in a DecorationRecord. WriteDecorationGeometry later supplies the end x and dispatches
 * through geometryBuilderTable to a member specialised for the buffer's vertex and index format.
 * That member widens and shifts the span, clips it while moving texture coordinates with the cut
 * edges, and emits the corners. The record keeps pointers to the format, slot and metrics, so
 * those must outlive both calls.
 */
#include "renderer/geometry/DecorationGeometry.h"

#include "renderer/geometry/GeometryBuilderTable.h"
#include "renderer/geometry/PrimitiveWriter.h"

#include <cmath>
#include <utility>

namespace Vorn
{

// Layout y grows downward while em y grows upward, so the higher em edge hi gives the smaller
// topY. Example: size 16, slot scale 1, position -0.1, thickness 0.05 and widening 0.02 give lo
// -0.12, hi -0.03, bottomY = baselineY + 1.92 and topY = baselineY + 0.48.
void SetupDecoration(const FormatState* formatState, const FontSlot* fontSlot, const DecorationMetrics* metrics,
                     GeometryBuffer* geometry, float startX, float baselineY, float widening,
                     const ColorGradient* gradient, const float passOffset[2], DecorationRecord* out)
{
    out->formatState = formatState;
    out->fontSlot = fontSlot;
    out->metrics = metrics;
    out->geometry = geometry;
    out->passOffset[0] = passOffset[0];
    out->passOffset[1] = passOffset[1];
    out->widening = widening;
    out->startX = startX;

    const float emSize = formatState->size * fontSlot->scale;
    const float lo = metrics->position - widening;
    const float hi = metrics->position + metrics->thickness + widening;
    out->bottomY = baselineY - lo * emSize;
    out->topY = baselineY - hi * emSize;
    // Each edge's skew is proportional to its em height, so a skewed format slants the rectangle
    // like its glyphs; the writer adds it to x only after clipping.
    out->bottomSkew = lo * emSize * formatState->skew;
    out->topSkew = hi * emSize * formatState->skew;
    // The texture coordinates are not widened.
    out->emBottom = metrics->position;
    out->emTop = metrics->position + metrics->thickness;
    // Without a buffer the writer computes only bounds, so the colours are left unset.
    if (!geometry)
        return;

    // The gradient at the widened edges, in em units above the baseline, as for glyphs.
    const GradientRamp ramp = MakeGradientRamp(*gradient);
    EvaluateGradientRamp(ramp, lo, out->bottomColor);
    EvaluateGradientRamp(ramp, hi, out->topColor);
}

template <typename Format>
void WriteDecorationVariant(const DecorationRecord* record, float endX, Box2* bounds)
{
    float x0 = record->startX;
    float x1 = endX;
    // A zero-length run emits nothing and leaves bounds unchanged; a run written right to left is
    // swapped so x0 is the smaller x.
    if (x1 == x0)
        return;
    if (x0 > x1)
        std::swap(x0, x1);

    const FormatState& format = *record->formatState;
    const float emSize = format.size * record->fontSlot->scale;
    // grow converts the em widening to layout units; left and right include the pass's x shift,
    // while the y shift waits until after clipping.
    const float grow = emSize * record->widening;
    const float shiftX = emSize * record->passOffset[0];
    const float shiftY = emSize * record->passOffset[1];
    float left = x0 + shiftX - grow;
    float right = x1 + shiftX + grow;
    const float w = x1 - x0 + 2.0f * grow;
    // s runs from 0 at the widened left edge to 1 at the right, so s1 starts at exactly 1; kx is s
    // per output unit and ky is em per output unit, usually negative because layout y points down.
    const float kx = 1.0f / (w * format.outputScale[0]);
    float s0 = 0.0f;
    float s1 = (right - left) / w;

    float yb = record->bottomY;
    float yt = record->topY;
    float eb = record->emBottom;
    float et = record->emTop;
    const float ky = (et - eb) / ((yt - yb) * format.outputScale[1]);

    // Clip rectangle: x min, x max, y min, y max; the y range only together with the x range.
    if ((format.flags & kFormatClipX) != 0)
    {
        const float* clip = format.clip;
        if (clip[0] > left)
        {
            // Each cut edge moves its texture coordinate by the same fraction of w, so the
            // remaining part samples where it would unclipped.
            s0 = (clip[0] - left) / w;
            left = clip[0];
        }
        if (right > clip[1])
        {
            s1 = s1 - (right - clip[1]) / w;
            right = clip[1];
        }
        if ((format.flags & kFormatClipY) != 0)
        {
            if (yb > clip[3])
            {
                // With the usual negative ky, cutting the bottom raises eb by the cut height
                // expressed in em units.
                eb = eb - (yb - clip[3]) * format.outputScale[1] * ky;
                yb = clip[3];
            }
            if (clip[2] > yt)
            {
                et = et + (clip[2] - yt) * format.outputScale[1] * ky;
                yt = clip[2];
            }
        }
    }
    // The negated comparisons also reject NaN extents; a rectangle clipped to nothing adds nothing
    // to bounds.
    if (!(right > left) || !(yb > yt))
        return;

    // Corners BL, BR, TL, TR in output coordinates; the y shift and skew come after clipping.
    const float corners[4][2] = {
        {left + record->bottomSkew, yb + shiftY},
        {right + record->bottomSkew, yb + shiftY},
        {left + record->topSkew, yt + shiftY},
        {right + record->topSkew, yt + shiftY},
    };
    const bool rect = format.geometryType == kGeometryRect;
    // A rectangle primitive is given by BL, BR and TL alone, so TR is neither stored nor added to
    // bounds.
    const uint32_t cornerCount = rect ? 3 : 4;
    Point2 positions[4];
    for (uint32_t k = 0; k < cornerCount; ++k)
    {
        positions[k] = Point2(corners[k][0] * format.outputScale[0] + format.outputOffset[0],
                              corners[k][1] * format.outputScale[1] + format.outputOffset[1]);
        bounds->Include(positions[k]);
    }

    GeometryBuffer* geometry = record->geometry;
    // Bounds have already grown when there is no buffer or IndicesFit refuses four more vertices,
    // so a counting pass still measures the run.
    if (!geometry || (!rect && !IndicesFit<Format>(geometry, 4)))
        return;
    // The dilation signs follow the Jacobian's signs so each corner's vector points away from the
    // rectangle in output space, even under a mirrored output scale; the usual negative ky makes
    // BL's y dilation +1, downward.
    const float sx = std::signbit(kx) ? -1.0f : 1.0f;
    const float sy = std::signbit(ky) ? -1.0f : 1.0f;
    const float dilation[4][2] = {{-sx, -sy}, {sx, -sy}, {-sx, sy}, {sx, sy}};
    const float texcoords[4][2] = {{s0, eb}, {s1, eb}, {s0, et}, {s1, et}};
    const DecorationMetrics& metrics = *record->metrics;

    typename Format::Vertex v;
    v.bandLocation = uint32_t(metrics.bandLocation[0]) | uint32_t(metrics.bandLocation[1]) << 16;
    v.bandMaxWord = 0;
    // The Jacobian is diagonal because s depends on x alone and the em coordinate on y alone.
    v.jacobian[0] = kx;
    v.jacobian[1] = 0.0f;
    v.jacobian[2] = 0.0f;
    v.jacobian[3] = ky;
    v.banding[0] = 1.0f;
    v.banding[1] = 1.0f;
    v.banding[2] = 0.0f;
    v.banding[3] = 0.0f;
    const size_t vertexSize = sizeof(typename Format::Vertex);
    for (uint32_t k = 0; k < cornerCount; ++k)
    {
        v.position[0] = positions[k].x;
        v.position[1] = positions[k].y;
        v.dilation[0] = dilation[k][0];
        v.dilation[1] = dilation[k][1];
        v.texcoord[0] = texcoords[k][0];
        v.texcoord[1] = texcoords[k][1];
        StoreVertexColor(v, k < 2 ? record->bottomColor : record->topColor);
        // Without vertex memory the offset still advances, which is how a counting pass sizes the
        // buffer.
        if (geometry->vertexData)
            StoreVertexAt(geometry, geometry->vertexOffset + k * vertexSize, v);
    }
    geometry->vertexOffset += cornerCount * vertexSize;
    if (rect)
        return;
    WriteQuadIndices<Format>(geometry);
}

VORN_INSTANTIATE_WRITER(WriteDecorationVariant, DecorationWriterFunction);

void WriteDecorationGeometry(const DecorationRecord* record, float endX, Box2* bounds)
{
    // A null geometry selects member 0, which then only grows bounds.
    geometryBuilderTable.decoration[GeometryVariant(record->geometry)](record, endX, bounds);
}

} // namespace Vorn
