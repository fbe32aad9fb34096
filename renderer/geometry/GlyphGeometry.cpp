/*
 * Turns placed glyphs into drawing primitives. BuildGlyphs and BuildGlyphArrays differ only in
 * their colour type and both run BuildGlyphRunGeometry. That driver walks the effect passes in
 * drawing order and, for each glyph, picks its font slot's buffer and the writer member for that
 * buffer's format. WriteGlyphVariant folds the output scale into the glyph matrix, packs the band
 * and curve data shared by all vertices, applies any layer tint, and emits a box primitive or the
 * glyph's bounding polygon. Bounds from every pass and glyph gather into one box handed back at
 * the end.
 */
#include "renderer/geometry/GlyphGeometry.h"

#include "base/color/ColorConversions.h"
#include "renderer/geometry/EffectPasses.h"
#include "renderer/data/FontFile.h"
#include "renderer/geometry/GeometryBuilderTable.h"
#include "renderer/geometry/GeometryWriterVariants.h"
#include "renderer/geometry/PrimitiveWriter.h"

#include <cfloat>

namespace Vorn
{

template <typename Format>
void WriteGlyphVariant(const FormatState* format, const GlyphRecord* glyph, const Box2* drawBox, uint32_t code,
                       const Point2* pen, const Matrix2* matrix, const ColorGradient* gradient,
                       const ColorRgba8* layerColor, GeometryBuffer* buffer, Box2* bounds)
{
    // Em space has y up, output space y down: M = (sx m00, sx m01; -sy m10, -sy m11).
    PrimitivePlacement place;
    const float sx = format->outputScale[0];
    const float sy = format->outputScale[1];
    const float* mm = matrix->m;
    place.m[0] = sx * mm[0];
    place.m[1] = -sy * mm[1];
    place.m[2] = sx * mm[2];
    place.m[3] = -sy * mm[3];
    // The pen is in layout units, so it is scaled and offset like any output position, while em
    // offsets go through m.
    place.translation = Point2(pen->x * sx + format->outputOffset[0], pen->y * sy + format->outputOffset[1]);
    place.texcoordOrigin = Point2(glyph->curveOrigin[0], glyph->curveOrigin[1]);
    place.bandLocation = uint32_t(glyph->bandLocation[0]) | uint32_t(glyph->bandLocation[1]) << 16;
    place.bandMaxWord = MakeBandMaxWord(glyph->bandCount[0], glyph->bandCount[1]);
    // The last two lanes are the curve origin's distance from the box's min corner measured in
    // bands.
    place.banding = _mm_setr_ps(glyph->bandScale[0], glyph->bandScale[1],
                                (glyph->curveOrigin[0] - glyph->box[0]) * glyph->bandScale[0],
                                (glyph->curveOrigin[1] - glyph->box[1]) * glyph->bandScale[1]);
    place.ramp = MakeGradientRamp(*gradient);
    if (layerColor)
    {
        // A colour layer tints both gradient colours; a pass alpha of 0 stays 0.
        const float layer[3] = {srgbToLinearTable[layerColor->red], srgbToLinearTable[layerColor->green],
                                srgbToLinearTable[layerColor->blue]};
        // Layer alpha replaces a nonzero ramp alpha rather than scaling it: byte 128 gives 128/255
        // ≈ 0.502 whatever the pass alpha was.
        const float alpha = float(layerColor->alpha) / 255.0f;
        float* const colors[2] = {place.ramp.first, place.ramp.second};
        for (float* color : colors)
        {
            for (int c = 0; c < 3; ++c)
                color[c] *= layer[c];
            color[3] = color[3] == 0.0f ? 0.0f : alpha;
        }
    }

    const uint32_t n = PolygonVertexCount(code);
    // A zero count means this code gives no drawable polygon, so the glyph falls back to its draw
    // box.
    if (n == 0)
    {
        // Dilation-off bits come only with a code that names no polygon.
        WriteBoxPrimitive<Format>(drawBox->min.x, drawBox->min.y, drawBox->max.x, drawBox->max.y,
                                  format->geometryType == kGeometryRect, (code & 15) == 0 ? code : 0, place,
                                  buffer, bounds);
        return;
    }
    PrimitiveOutline outline;
    SetPolygonOutline(outline, glyph->polygonVertices, n, PolygonRow(code));
    outline.skipCoincident = true;
    for (uint32_t k = 0; k < n; ++k)
        bounds->Include(MapPoint(place.m, outline.points[k], place.translation));
    if (buffer)
        WritePrimitive<Format>(outline, place, buffer);
}

VORN_INSTANTIATE_WRITER(WriteGlyphVariant, GlyphWriterFunction);

void WriteGlyphGeometry(const FormatState* format, const GlyphRecord* glyph, const Box2* drawBox, uint32_t code,
                        const Point2* pen, const Matrix2* matrix, const ColorGradient* gradient,
                        const ColorRgba8* layerColor, GeometryBuffer* buffer, Box2* bounds)
{
    geometryBuilderTable.glyph[GeometryVariant(buffer)](format, glyph, drawBox, code, pen, matrix, gradient,
                                                         layerColor, buffer, bounds);
}

namespace
{

Box2 RecordBox(const GlyphRecord* glyph)
{
    // The record box is stored as min x, min y, max x, max y.
    return Box2(glyph->box[0], glyph->box[1], glyph->box[2], glyph->box[3]);
}

void SetWorkingColor(ColorGradient& working, const ColorRgba8& color)
{
    // Byte colours are sRGB and converted to linear here; the float overload takes its colour as
    // linear.
    const ColorRgba linear = UnpackColorRgba8Srgb(color);
    working.color[0] = linear.red;
    working.color[1] = linear.green;
    working.color[2] = linear.blue;
    working.color[3] = linear.alpha;
}

void SetWorkingColor(ColorGradient& working, const ColorRgba& color)
{
    working.color[0] = color.red;
    working.color[1] = color.green;
    working.color[2] = color.blue;
    working.color[3] = color.alpha;
}

template <typename Color>
void BuildGlyphRunGeometry(const FontSlot* fontSlots, const FormatState* format, int32_t glyphCount,
                           const uint8_t* glyphSlots, const int32_t* glyphIndices, const Point2* positions,
                           const Matrix2* matrices, const Color* colors, GeometryBuffer* buffers, Box2* bounds)
{
    // Starts inverted so the first Include sets it; if nothing is written, this inverted box is
    // what bounds receives.
    Box2 box(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    ColorGradient working = format->main.gradient;
    // A per-glyph colour stands in for the main gradient as one flat colour; mainColor points at
    // working, so each writer call sees the colour stored just before it.
    working.enabled = 0;
    const ColorGradient* mainColor = colors ? &working : &format->main.gradient;
    // Outside 'POLY' every code passed is 0, which draws the box with every dilation on.
    const bool polygons = format->geometryType == kGeometryPolygon;
    const bool noLayers = (format->flags & kFormatNoLayers) != 0;

    GlyphPass passes[3];
    const int passCount = EffectPasses(format->effect, passes);
    for (int p = 0; p < passCount; ++p)
    {
        const GlyphPass pass = passes[p];
        const PassStyle& style = pass == GlyphPass::kShadow ? format->shadow : format->outline;
        // With both effects on, the shadow uses the outline glyph's shape so it matches the
        // outlined glyph; a plain shadow copies the glyph itself.
        const bool effectGlyphs = pass == GlyphPass::kOutline || (pass == GlyphPass::kShadow && format->effect == kEffectOutlineShadow);
        for (int32_t i = 0; i < glyphCount; ++i)
        {
            // The slot indexes fontSlots and buffers directly, and the writer is chosen per glyph
            // because slots may have different buffer formats.
            const uint32_t slot = glyphSlots ? glyphSlots[i] : 0;
            const FontBlock* font = fontSlots[slot].font;
            GeometryBuffer* buffer = buffers ? &buffers[slot] : nullptr;
            const GlyphWriter writer = geometryBuilderTable.glyph[GeometryVariant(buffer)];
            const GlyphRecord* glyph = GetGlyphRecord(font, glyphIndices[i]);
            if (colors)
                SetWorkingColor(working, colors[i]);

            if (glyph->layerList != 0 && !noLayers)
            {
                // Colour layers draw in the main pass only, tinted by the main colour.
                if (pass != GlyphPass::kMain)
                    continue;
                const ColorLayerEntry* layers = GetFontTable<ColorLayerEntry>(font, font->layerTableOffset) + ListFirst24(glyph->layerList);
                for (uint32_t k = 0; k < ListCount24(glyph->layerList); ++k)
                {
                    const GlyphRecord* layer = GetGlyphRecord(font, layers[k].glyph);
                    const Box2 layerBox = RecordBox(layer);
                    // Each layer uses its own record box and polygon code, but the base glyph's
                    // pen and matrix.
                    writer(format, layer, &layerBox, polygons ? layer->polygonCode : 0, &positions[i], &matrices[i],
                           mainColor, &layers[k].color, buffer, &box);
                }
                continue;
            }
            // A glyph without bands has no curves to draw in any pass.
            if (glyph->bandCount[0] == 0)
                continue;
            if (pass == GlyphPass::kMain)
            {
                const Box2 glyphBox = RecordBox(glyph);
                writer(format, glyph, &glyphBox, polygons ? glyph->polygonCode : 0, &positions[i], &matrices[i],
                       mainColor, nullptr, buffer, &box);
                continue;
            }
            const GlyphRecord* outlineGlyph = GetOutlineGlyphRecord(font, glyphIndices[i]);
            // The outline pass needs an outline glyph; a shadow whose glyph has none falls back to
            // the plain glyph.
            if (pass == GlyphPass::kOutline && !outlineGlyph)
                continue;
            const GlyphRecord* effect = effectGlyphs && outlineGlyph ? outlineGlyph : glyph;
            if (effect->bandCount[0] == 0)
                continue;
            // The style offset is in ems, and f converts both axes with the vertical scale.
            // Example: slot scale 1, size 20, scale[1] 1.5 and offset (0.05, 0.1) move the pen by
            // (1.5, 3).
            const float f = fontSlots[slot].scale * format->size * format->scale[1];
            const Point2 pen(positions[i].x + f * style.offset[0], positions[i].y + f * style.offset[1]);
            const Box2 effectBox = RecordBox(effect);
            // Effect passes use the style's own gradient and never a layer colour.
            writer(format, effect, &effectBox, polygons ? effect->polygonCode : 0, &pen, &matrices[i], &style.gradient,
                   nullptr, buffer, &box);
        }
    }
    // The box is tracked even when the caller passes null, because the writers need a bounds box.
    if (bounds)
        *bounds = box;
}

} // namespace

// The font count parameter is not read.
void BuildGlyphs(int32_t, const FontSlot* fontSlots, const FormatState* format, int32_t glyphCount,
                 const uint8_t* glyphSlots, const int32_t* glyphIndices, const Point2* positions,
                 const Matrix2* matrices, const ColorRgba8* colors, GeometryBuffer* buffers, Box2* bounds)
{
    BuildGlyphRunGeometry(fontSlots, format, glyphCount, glyphSlots, glyphIndices, positions, matrices, colors,
                          buffers, bounds);
}

void BuildGlyphArrays(int32_t, const FontSlot* fontSlots, const FormatState* format, int32_t glyphCount,
                      const uint8_t* glyphSlots, const int32_t* glyphIndices, const Point2* positions,
                      const Matrix2* matrices, const ColorRgba* colors, GeometryBuffer* buffers, Box2* bounds)
{
    BuildGlyphRunGeometry(fontSlots, format, glyphCount, glyphSlots, glyphIndices, positions, matrices, colors,
                          buffers, bounds);
}

} // namespace Vorn
