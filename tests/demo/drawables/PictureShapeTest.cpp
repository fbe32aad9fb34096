/*
 * Tests the picture and vector-shape drawables against the recording renderer. The checks cover
 * where a scaled picture lands, that albums and fonts are reference-counted by the drawables that
 * hold them, which pipeline flags a fill gradient selects, the texture layout of fills and
 * strokes, and that oversized shapes draw nothing. Every test opens a RecordingSession, plus a
 * ScratchDirectory where files are read, and ends by turning each recorded renderer violation into
 * a failure.
 */
#include "demo/drawables/PictureInstance.h"
#include "demo/drawables/TextBlock.h"
#include "demo/drawables/VectorShape.h"

#include "demo/DemoTestSupport.h"
#include "support/AlbumBuilder.h"
#include "vector/Stroke.h"
#include "support/GeometryReadback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>

namespace Vorn
{
namespace
{

// Identity model matrix, so the matrix each bind records is the drawable's own transform.
const Matrix4 kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

// Picture 0: a unit layer scaled to 40 x 20 at (4, 6), picture y up. Picture 1: no entries.
std::vector<uint8_t> TestAlbum()
{
    AlbumBuilder album;
    album.SetTextures(8, 2, 4, 1);
    album.SetTexelPattern(3);
    const int32_t layer = album.AddLayer(AlbumBuilder::MakeLayer(0.0f, 0.0f, 1.0f, 1.0f));
    album.AddPicture();
    // The only fill of picture 0 uses the single layer, scaled by (40, 0, 0, 20) and placed at (4,
    // 6).
    album.AddFill(layer, ColorRgba8{200, 100, 50, 255}, {40.0f, 0.0f, 0.0f, 20.0f}, 4.0f, 6.0f);
    // Picture 1 gets no fills, which gives the empty case below.
    album.AddPicture();
    return album.Build();
}

void ExpectNoViolations(const Renderer& renderer)
{
    // Each violation the recording renderer logged becomes a separate failure carrying its text.
    for (const std::string& v : renderer.violations)
        ADD_FAILURE() << v;
}

// The bounds of the first count vertices' positions after the matrix.
Box2 DrawnBounds(const DrawState& state, const Matrix4& matrix)
{
    // Starts inverted so the first vertex sets both corners; with no vertices the box stays
    // inverted.
    Box2 box(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    // Decodes only slot 0's vertexCount vertices, starting at vertex 0.
    for (const DecodedVertex& v : DecodeVertices(state.vertices.data(), state.vertexCount[0], 0))
    {
        const Vector4 p = matrix * Point2(v.position[0], v.position[1]);
        box.min.x = std::min(box.min.x, p.x);
        box.min.y = std::min(box.min.y, p.y);
        box.max.x = std::max(box.max.x, p.x);
        box.max.y = std::max(box.max.y, p.y);
    }
    return box;
}

TEST(PictureInstance, ScaleAndPlacement)
{
    ScratchDirectory folder;
    RecordingSession session;
    folder.Write("Albums/test.vorn", TestAlbum());
    AlbumResource* album = new AlbumResource("test.vorn");
    ASSERT_TRUE(album->loaded);
    {
        PictureInstance whole(album, 0, 0.0f, 0.0f, 1.0f, 0x2);
        // Placed at (30, -12) at half scale; only this instance is drawn with the overlay below.
        PictureInstance half(album, 0, 30.0f, -12.0f, 0.5f, 0x2 | 0x10);
        for (const PictureInstance* picture : {&whole, &half})
        {
            // One quad: the layer has no bounding polygon.
            EXPECT_EQ(picture->drawState.vertexCount[0], 4u);
            EXPECT_EQ(picture->drawState.indexCount[0], 6u);
            EXPECT_EQ(picture->drawState.firstIndex[0], 0u);
            EXPECT_EQ(picture->drawState.geometryType, kGeometryPolygon);
        }
        // The flags pass through unchanged as 0x2 | 0x10 = 0x12, and the shader index is bits 1 to
        // 6: (0x12 >> 1) & 63 = 9.
        EXPECT_EQ(half.drawState.renderFlags, 0x12u);
        EXPECT_EQ(half.drawState.pixelShaderIndex, (0x12u >> 1) & 63);

        session.BeginFrame();
        whole.Draw(kIdentity, false);
        // Only this draw asks for the overlay pass, so exactly one BindOverlayPipeline is
        // expected.
        half.Draw(kIdentity, true);
        session.EndFrame();
        // One BindPipeline per drawable in draw order, so binds[0] carries whole's matrix and
        // binds[1] carries half's.
        const auto binds = session.renderer.CallsOf(BackendCall::BindPipeline);
        ASSERT_EQ(binds.size(), 2u);
        const Box2 wholeBox = DrawnBounds(whole.drawState, binds[0].matrix);
        const Box2 halfBox = DrawnBounds(half.drawState, binds[1].matrix);
        // Picture point q goes to (x + s q.x, y - s q.y): the picture's 40 x 20 at (4, 6), y up.
        EXPECT_FLOAT_EQ(wholeBox.min.x, 4.0f);
        EXPECT_FLOAT_EQ(wholeBox.max.x, 44.0f);
        // Picture y from 6 to 26 is negated: it lands from -26 to -6.
        EXPECT_FLOAT_EQ(wholeBox.min.y, -26.0f);
        EXPECT_FLOAT_EQ(wholeBox.max.y, -6.0f);
        // Worked for half: x from 30 + 0.5 * 4 = 32 to 30 + 0.5 * 44 = 52, and y from -12 - 13 =
        // -25 to -12 - 3 = -15.
        EXPECT_FLOAT_EQ(halfBox.min.x, 30.0f + 0.5f * wholeBox.min.x);
        EXPECT_FLOAT_EQ(halfBox.max.x, 30.0f + 0.5f * wholeBox.max.x);
        EXPECT_FLOAT_EQ(halfBox.min.y, -12.0f + 0.5f * wholeBox.min.y);
        EXPECT_FLOAT_EQ(halfBox.max.y, -12.0f + 0.5f * wholeBox.max.y);
        // The overlay pass of a picture binds no texture again.
        EXPECT_EQ(session.renderer.CountCalls(BackendCall::BindTextures), 2u);
        EXPECT_EQ(session.renderer.CountCalls(BackendCall::BindOverlayPipeline), 1u);
    }
    {
        // No triangles, and an index past the album: nothing allocated, nothing drawn.
        const size_t allocations = session.renderer.CountCalls(BackendCall::AllocateBuffers);
        PictureInstance empty(album, 1, 0.0f, 0.0f, 1.0f, 0);
        // Index 7 lies past the two pictures the album holds.
        PictureInstance outside(album, 7, 0.0f, 0.0f, 1.0f, 0);
        EXPECT_EQ(session.renderer.CountCalls(BackendCall::AllocateBuffers), allocations);
        EXPECT_EQ(empty.drawState.vertexCount[0], 0u);
        EXPECT_EQ(outside.drawState.vertexCount[0], 0u);
        session.BeginFrame();
        // Drawing the empty instances, with and without overlay, must record no violation.
        empty.Draw(kIdentity, true);
        outside.Draw(kIdentity, false);
        session.EndFrame();
    }
    // Drops the creator's reference only after both scopes have destroyed their instances.
    album->Release();
    ExpectNoViolations(session.renderer);
}

// The creator's reference plus one per drawable; the last one frees the file and textures.
TEST(Resources, ReferenceCountsFollowTheDrawables)
{
    ScratchDirectory folder;
    RecordingSession session;
    folder.Write("Albums/test.vorn", TestAlbum());
    AlbumResource* album = new AlbumResource("test.vorn");
    FontResource* font = LoadTestFont(folder, "font.vorn", "abc");
    // The serials are read now because the resources are freed before the checks at the end.
    const uint32_t albumTextures = album->textureSet.serial;
    const uint32_t fontTextures = font->textureSet.serial;
    // Counts the DestroyTextureSet calls that name one serial, which tells the album's set apart
    // from the font's.
    const auto destroyed = [&](uint32_t serial) {
        size_t count = 0;
        for (const RecordedCall& call : session.renderer.CallsOf(BackendCall::DestroyTextureSet))
            count += call.object == serial;
        return count;
    };

    std::vector<std::unique_ptr<PictureInstance>> pictures;
    std::vector<std::unique_ptr<TextBlock>> blocks;
    FormatState format;
    InitFormatState(format);
    FontResource* fonts[1] = {font};
    for (int k = 0; k < 6; ++k)
    {
        // Each drawable takes a reference: 6 pictures or 6 blocks on top of the creator's 1 gives
        // 7 for each resource.
        pictures.push_back(std::make_unique<PictureInstance>(album, 0, float(k), 0.0f, 1.0f, 0));
        blocks.push_back(std::make_unique<TextBlock>(1, fonts, nullptr, &format, "abc", 0.0f, float(k),
                                                     kLayoutSingleLine, 0.0f, nullptr));
    }
    EXPECT_EQ(album->refCount, 7);
    EXPECT_EQ(font->refCount, 7);
    // After the creator's release, the drawables hold all 6 references.
    album->Release();
    font->Release();
    EXPECT_EQ(album->refCount, 6);
    EXPECT_EQ(font->refCount, 6);
    for (int k = 0; k < 5; ++k)
    {
        // Erasing the front destroys one drawable; after k + 1 erasures, 5 - k references remain,
        // down to 1.
        pictures.erase(pictures.begin());
        blocks.erase(blocks.begin());
        EXPECT_EQ(album->refCount, 5 - k);
        EXPECT_EQ(font->refCount, 5 - k);
    }
    // With one holder left, neither texture set has been destroyed yet.
    EXPECT_EQ(destroyed(albumTextures), 0u);
    EXPECT_EQ(destroyed(fontTextures), 0u);
    // Destroying the last picture drops the album to zero and destroys its texture set exactly
    // once; the font follows with the blocks.
    pictures.clear();
    EXPECT_EQ(destroyed(albumTextures), 1u);
    blocks.clear();
    EXPECT_EQ(destroyed(fontTextures), 1u);
    // No texture set is alive once both kinds of drawable are gone.
    EXPECT_EQ(session.renderer.liveTextureSets, 0);
    ExpectNoViolations(session.renderer);
}

// A closed hexagon of straight curves, as page 5 strokes and fills it.
std::vector<QuadraticBezier2> Hexagon()
{
    // The six corners of a hexagon 60 wide and 50 high.
    const Point2 p[6] = {{0, 25}, {15, 50}, {45, 50}, {60, 25}, {45, 0}, {15, 0}};
    std::vector<QuadraticBezier2> curves;
    for (int k = 0; k < 6; ++k)
        curves.push_back(QuadraticBezier2{p[k], p[(k + 1) % 6], p[(k + 1) % 6]});
    return curves;
}

TEST(VectorShape, FillsPickTheGradientVariant)
{
    RecordingSession session;
    const std::vector<QuadraticBezier2> curves = Hexagon();
    struct Case
    {
        const char* name;
        uint32_t gradientType;
        uint32_t renderFlags;
        uint32_t pipelineFlags;
    };
    // Each gradient adds a bit to the given flags: plain keeps 0x2, linear adds 0x20 to give 0x22,
    // and radial turns 0x8 into 0x28.
    const Case cases[] = {
        {"plain", 0, 0x2, 0x2},
        {"linear", kGradientLinear, 0x2, 0x22},
        {"radial", kGradientRadial, 0x8, 0x28},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FillStyle fill;
        InitFillStyle(&fill);
        fill.gradientType = c.gradientType;
        // The gradient fields are set in every case, plain included, so only gradientType differs
        // between cases; the centre (30, 25) is the hexagon's middle.
        fill.gradientLine[0] = 1.0f / 60.0f;
        fill.gradientCenter[0] = 30.0f;
        fill.gradientCenter[1] = 25.0f;
        fill.gradientRadius = 30.0f;
        // Marks where recording starts, so only the calls made while constructing this shape are
        // compared below.
        const size_t start = session.renderer.calls.size();
        VectorShape shape(fill, uint32_t(curves.size()), curves.data(), 80.0f, 40.0f, c.renderFlags);
        EXPECT_EQ(shape.drawState.renderFlags, c.pipelineFlags);
        // None of the multicolour and coverage bits: the index is the flag bits 1 to 6.
        EXPECT_EQ(shape.drawState.pixelShaderIndex, (c.pipelineFlags >> 1) & 63);
        EXPECT_EQ(shape.drawState.allocatedVertices, kFillShapeVertices);
        // The triangle allocation also equals kFillShapeVertices.
        EXPECT_EQ(shape.drawState.allocatedTriangles, kFillShapeVertices);
        EXPECT_GE(shape.drawState.vertexCount[0], 4u);
        EXPECT_EQ(shape.drawState.indexCount[0] % 3, 0u);
        EXPECT_GT(shape.drawState.indexCount[0], 0u);
        const TextureSet& textures = shape.textureSet;
        EXPECT_EQ(textures.curveFormat, kTexelFormatHalf);
        EXPECT_GT(textures.curveWidth, 6);
        EXPECT_EQ(textures.curveHeight, 1);
        EXPECT_GT(textures.bandWidth, 0);
        EXPECT_EQ(textures.bandHeight, 1);
        // The half format takes 8 bytes per texel, so the curve bytes are curveWidth * 8.
        EXPECT_EQ(textures.curveTexels.size(), size_t(textures.curveWidth) * 8);
        // The curve texels also sit at the start of the shape's scratch buffer, and the band
        // texels sit at kShapeBandScratchOffset.
        EXPECT_EQ(std::vector<uint8_t>(shape.scratch, shape.scratch + textures.curveTexels.size()),
                  textures.curveTexels);
        EXPECT_EQ(std::vector<uint8_t>(shape.scratch + kShapeBandScratchOffset,
                                       shape.scratch + kShapeBandScratchOffset + textures.bandTexels.size()),
                  textures.bandTexels);
        // The calls in their order: pipeline, buffers, textures.
        std::vector<BackendCall> kinds;
        for (size_t k = start; k < session.renderer.calls.size(); ++k)
            kinds.push_back(session.renderer.calls[k].call);
        EXPECT_EQ(kinds, (std::vector<BackendCall>{BackendCall::BuildPipeline, BackendCall::AllocateBuffers,
                                                   BackendCall::FinishBuffers, BackendCall::CreateTextures}));
        session.BeginFrame();
        shape.Draw(kIdentity, true);
        session.EndFrame();
    }
    ExpectNoViolations(session.renderer);
}

TEST(VectorShape, StrokesHaveOneBandTexel)
{
    RecordingSession session;
    const std::vector<QuadraticBezier2> curves = Hexagon();
    StrokeStyle stroke;
    InitStrokeStyle(&stroke);
    // A two-entry dash pattern, so the closed stroke is cut into dashes.
    const float dashes[2] = {5.1f, 3.4f};
    stroke.dashCount = 2;
    stroke.dashArray = dashes;
    // The stroke texture is kShapeTextureWidth wide and one row high; cursor receives how far the
    // stroke's texels reach.
    const int32_t size[2] = {kShapeTextureWidth, 1};
    int32_t cursor[2] = {0, 0};
    int32_t vertices = 0;
    int32_t triangles = 0;
    // Counts the expected geometry with the same routine, which gives the numbers the shape must
    // match.
    ASSERT_EQ(CountStrokeGeometry(stroke, kStrokeClosed, int32_t(curves.size()), curves.data(), size, cursor,
                                  &vertices, &triangles, nullptr),
              kResultOkay);
    {
        // The stroke adds 0x10 to the given 0x2.
        VectorShape shape(stroke, kStrokeClosed, uint32_t(curves.size()), curves.data(), 0.0f, 40.0f, 0x2);
        EXPECT_EQ(shape.drawState.renderFlags, 0x12u);
        EXPECT_EQ(shape.drawState.allocatedVertices, kStrokeShapeVertices);
        EXPECT_EQ(shape.drawState.vertexCount[0], uint32_t(vertices));
        EXPECT_EQ(shape.drawState.indexCount[0], uint32_t(triangles) * 3);
        const TextureSet& textures = shape.textureSet;
        // Stroke curves use float texels of 16 bytes each, exactly as wide as the count reported.
        EXPECT_EQ(textures.curveFormat, kTexelFormatFloat);
        EXPECT_EQ(textures.curveWidth, cursor[0]);
        EXPECT_EQ(textures.curveHeight, 1);
        EXPECT_EQ(textures.bandWidth, 1);
        EXPECT_EQ(textures.bandHeight, 1);
        EXPECT_EQ(textures.curveTexels.size(), size_t(cursor[0]) * 16);
        // A single band texel of 4 bytes.
        EXPECT_EQ(textures.bandTexels.size(), 4u);
        session.BeginFrame();
        shape.Draw(kIdentity, true);
        session.EndFrame();
    }
    ExpectNoViolations(session.renderer);
}

TEST(VectorShape, ShapesPastTheirBoundsDrawNothing)
{
    RecordingSession session;
    // A fill of more curves than a fill takes, and a stroke whose pieces pass the 4096 texels of
    // its scratch texture.
    std::vector<QuadraticBezier2> many;
    // 9000 arches, each one unit wide, placed side by side.
    for (int k = 0; k < 9000; ++k)
    {
        const float x = float(k);
        many.push_back(QuadraticBezier2{Point2(x, 0), Point2(x + 0.5f, 1), Point2(x + 1, 0)});
    }
    FillStyle fill;
    InitFillStyle(&fill);
    StrokeStyle stroke;
    InitStrokeStyle(&stroke);
    {
        VectorShape filled(fill, uint32_t(many.size()), many.data(), 0.0f, 0.0f, 0);
        // Strokes 2000 of the curves with 0 in the place where the other stroke test passes
        // kStrokeClosed.
        VectorShape stroked(stroke, 0, 2000, many.data(), 0.0f, 0.0f, 0);
        for (const VectorShape* shape : {&filled, &stroked})
        {
            EXPECT_EQ(shape->drawState.vertexCount[0], 0u);
            // No buffers are allocated, yet the texture set is still created.
            EXPECT_EQ(shape->drawState.allocationCount, 0);
            EXPECT_TRUE(shape->textureSet.created);
        }
        session.BeginFrame();
        // Drawing these shapes must record no violation.
        filled.Draw(kIdentity, false);
        stroked.Draw(kIdentity, true);
        session.EndFrame();
    }
    ExpectNoViolations(session.renderer);
}

} // namespace
} // namespace Vorn
