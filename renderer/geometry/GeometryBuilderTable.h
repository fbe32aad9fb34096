#pragma once
// The one table through which every geometry writer is reached. Each family has a member per
// output format, so inner loops never test a format: the member is 2 x (80-byte vertices) +
// (32-bit indices) (GeometryVariant), and for stroke segments 4 more with 'FLT4' curve texels.
#include "renderer/data/DataFileHeader.h"
#include "renderer/geometry/GeometryBuffer.h"

#include <cstdint>

namespace Vorn
{

struct AlbumHeader;
struct Box2;
struct ColorGradient;
struct ColorRgba8;
struct CurveWorkspace;
struct DecorationRecord;
struct FillOptions;
struct FillStyle;
struct FormatState;
struct GlyphRecord;
struct LayerRecord;
struct Matrix2;
struct Point2;
struct QuadraticBezier2;
struct StrokeFrame;
struct TextureBuffer;

// The signature of each family.
using GlyphWriterFunction = void(const FormatState* format, const GlyphRecord* glyph, const Box2* drawBox,
                                 uint32_t code, const Point2* pen, const Matrix2* matrix,
                                 const ColorGradient* gradient, const ColorRgba8* layerColor,
                                 GeometryBuffer* buffer, Box2* bounds);
using DecorationWriterFunction = void(const DecorationRecord* record, float endX, Box2* bounds);
using LayerWriterFunction = void(const LayerRecord* layer, const float translation[2], const Matrix2& matrix,
                                 const ColorGradient* color, uint32_t drawFlags, uint32_t geometryType,
                                 GeometryBuffer* geometry);
using PictureWriterFunction = void(const AlbumHeader* album, int32_t pictureIndex, const float picturePosition[2],
                                   const float pictureScale[2], uint32_t geometryType, GeometryBuffer* geometry);
using FillWriterFunction = void(const FillStyle& fill, int32_t curveCount, const QuadraticBezier2* curves,
                                TextureBuffer* curveTexture, TextureBuffer* bandTexture, GeometryBuffer* geometry,
                                const FillOptions* options, CurveWorkspace* workspace, bool write);
using StrokeSegmentFunction = void(const QuadraticBezier2& curve, StrokeFrame& frame, const StrokeFrame& previous,
                                   const StrokeFrame& next, float halfWidth, const float color[4],
                                   uint32_t startCap, uint32_t endCap, uint32_t joinType, float miterLimit,
                                   GeometryBuffer* geometry, TextureBuffer* curveTexture, bool write,
                                   int32_t depth);

using GlyphWriter = GlyphWriterFunction*;
using DecorationWriter = DecorationWriterFunction*;
using LayerWriter = LayerWriterFunction*;
using PictureWriter = PictureWriterFunction*;
using FillWriter = FillWriterFunction*;
using StrokeSegmentBuilder = StrokeSegmentFunction*;

// Families in table order (slots 0-3, 4-7, 8-11, 12-15, 16-19, 20-27).
struct GeometryBuilderTable
{
    GlyphWriter glyph[4];           // WriteGlyphGeometry
    DecorationWriter decoration[4]; // WriteDecorationGeometry
    LayerWriter layer[4];           // WriteLayerGeometry
    PictureWriter picture[4];       // WritePictureGeometry
    // The vector library lives above this one and registers its writers here before its
    // first build; they are null until then.
    FillWriter fill[4];                     // WriteFillGeometry
    StrokeSegmentBuilder strokeSegment[8];  // BuildStrokeSegment
};

extern GeometryBuilderTable geometryBuilderTable;

// Member of the stroke family: 4 x ('FLT4' curve texels) + GeometryVariant.
constexpr uint32_t StrokeVariant(uint32_t curveFormat, const GeometryBuffer* buffer)
{
    return 4u * (curveFormat == kTexelFormatFloat) + GeometryVariant(buffer);
}

} // namespace Vorn
