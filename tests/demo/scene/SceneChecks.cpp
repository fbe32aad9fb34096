/*
 * Holds the checks the scene tests share: that each drawable's per-slot counts match the bytes
 * actually written to its buffers, that a drawn frame issues exactly the expected binds and draws,
 * and readers that pull values straight out of font and album files. DrawAndCheckFrame builds the
 * expected call list with AddTextBlock and AddDrawable in the scene's draw order, draws through
 * the global renderer, then compares the recorded calls one by one, including each model matrix
 * through ExpectProduct. Every file reader goes through ReadAt, so a read past the end of a short
 * file yields zero instead of failing.
 */
#include "demo/scene/SceneChecks.h"

#include "demo/scene/SceneTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace Vorn
{
namespace
{

// Stride used to step through the raw vertex bytes of a DrawState when looking for unwritten
// vertices.
constexpr uint32_t kVertexBytes = 68;

// A vertex is unwritten only if all of its bytes still hold DrawState::kUnwrittenByte; a single
// changed byte counts it as written. Callers keep the vertex index below allocatedVertices.
bool Unwritten(const DrawState& state, uint32_t vertex)
{
    const uint8_t* bytes = state.vertices.data() + size_t(vertex) * kVertexBytes;
    for (uint32_t i = 0; i < kVertexBytes; ++i)
    {
        if (bytes[i] != DrawState::kUnwrittenByte)
            return false;
    }
    return true;
}

// Offsets past the end return a value-initialized T, so a truncated or missing file reads as
// zeros; memcpy lets the read start at any byte alignment.
template <typename T>
T ReadAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The expected back-end call of a frame: a bind of the pipeline or the textures, or a draw.
struct ExpectedCall
{
    BackendCall call;
    // The serial of the draw state for pipeline binds and draws, or of the texture set for texture
    // binds.
    uint32_t object;
    uint32_t slot = 0;
    uint32_t geometry = 0;
    uint32_t overlay = 0;
    // Set only on pipeline binds; there the recorded matrix must equal the frame's matrix times
    // this model.
    const Matrix4* model = nullptr;
};

// Expected order: a pipeline bind, then per slot a texture bind and a draw with overlay 0; with
// overlay, an overlay pipeline bind and per slot a draw with overlay 1, with a texture bind before
// it only when rebindForOverlay. For example, a two-slot text block with overlay gives 1+4+1+4 =
// 10 calls, and a picture with overlay gives 1+2+1+1 = 5.
void AddDrawable(std::vector<ExpectedCall>& out, const DrawState& state, const Matrix4& model, int32_t slotCount,
                 uint32_t geometry, const TextureSet* const* textures, bool overlay, bool rebindForOverlay)
{
    out.push_back({BackendCall::BindPipeline, state.serial, 0, 0, 0, &model});
    for (int32_t i = 0; i < slotCount; ++i)
    {
        out.push_back({BackendCall::BindTextures, textures[i]->serial});
        out.push_back({BackendCall::Draw, state.serial, uint32_t(i), geometry, 0});
    }
    if (!overlay)
        return;
    out.push_back({BackendCall::BindOverlayPipeline, state.serial, 0, 0, 0, &model});
    for (int32_t i = 0; i < slotCount; ++i)
    {
        if (rebindForOverlay)
            out.push_back({BackendCall::BindTextures, textures[i]->serial});
        out.push_back({BackendCall::Draw, state.serial, uint32_t(i), geometry, 1});
    }
}

// Takes each slot's textures from its font, and always passes rebindForOverlay, so text blocks
// rebind textures in the overlay pass too.
void AddTextBlock(std::vector<ExpectedCall>& out, const TextBlock& block, bool overlay)
{
    const TextureSet* textures[TextBlock::kMaxFontSlots];
    for (int32_t i = 0; i < block.fontCount; ++i)
        textures[i] = &block.fonts[i]->textureSet;
    AddDrawable(out, block.drawState, block.model, block.fontCount, block.format.geometryType, textures, overlay, true);
}

// (matrix x model) computed in double, against the recorded float matrix.
void ExpectProduct(const Matrix4& recorded, const Matrix4& matrix, const Matrix4& model, const std::string& what)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            // The sum is built in double, so the expected value carries no float rounding of its
            // own. With a sum of 300 the allowed error is 1e-5 × 301, about 0.003.
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(matrix(r, k)) * double(model(k, c));
            // float products of entries of a few hundred: a few ulps of the largest term.
            EXPECT_NEAR(recorded(r, c), sum, 1e-5 * (1.0 + std::abs(sum))) << what << " entry " << r << "," << c;
        }
    }
}

} // namespace

// Rect geometry uses firstIndex as the slot's first vertex, and slots must be ascending,
// non-overlapping, fully written runs inside allocatedVertices. Other geometry reads firstIndex
// and indexCount as ranges of 16-bit indices forming triangles. At the end, the number of written
// vertices in the whole buffer must equal the sum of the counts, so a stray vertex outside every
// slot fails.
void ExpectCountsMatchGeometry(const DrawState& state, int32_t slotCount, uint32_t geometryType,
                               const std::string& what)
{
    uint64_t counted = 0;
    uint32_t nextVertex = 0;
    uint32_t nextIndex = 0;
    for (int32_t slot = 0; slot < slotCount; ++slot)
    {
        const uint32_t vertices = state.vertexCount[slot];
        // An empty slot is skipped without moving nextVertex or nextIndex, so the next slot is
        // checked against the last non-empty one.
        if (vertices == 0)
            continue;
        counted += vertices;
        if (geometryType == kGeometryRect)
        {
            const uint32_t first = state.firstIndex[slot];
            EXPECT_GE(first, nextVertex) << what << " slot " << slot << " overlaps the slot before";
            ASSERT_LE(uint64_t(first) + vertices, state.allocatedVertices) << what << " slot " << slot;
            for (uint32_t v = first; v < first + vertices; ++v)
                ASSERT_FALSE(Unwritten(state, v)) << what << " slot " << slot << " counts unwritten vertex " << v;
            nextVertex = first + vertices;
            continue;
        }
        const uint32_t first = state.firstIndex[slot];
        const uint32_t count = state.indexCount[slot];
        ASSERT_EQ(count % 3, 0u) << what << " slot " << slot;
        ASSERT_GT(count, 0u) << what << " slot " << slot << " has vertices but no triangles";
        EXPECT_GE(first, nextIndex) << what << " slot " << slot << " indices overlap the slot before";
        ASSERT_LE(uint64_t(first) + count, uint64_t(state.allocatedTriangles) * 3) << what << " slot " << slot;
        // The lowest and highest vertex named by the slot's indices. With indices 10 to 15, a slot
        // of 6 vertices passes (15 − 10 = 5 < 6), while one of 4 fails.
        uint32_t low = UINT32_MAX;
        uint32_t high = 0;
        for (uint32_t i = first; i < first + count; ++i)
        {
            const uint16_t v = ReadAt<uint16_t>(state.indices, size_t(i) * 2);
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
        // The slot's vertices are a run of its own after the previous slot's.
        EXPECT_GE(low, nextVertex) << what << " slot " << slot << " names vertices of the slot before";
        EXPECT_LT(high - low, vertices) << what << " slot " << slot << " names vertices past its count";
        // The loop is also bounded by allocatedVertices, so an index past the buffer is never read
        // as a vertex.
        for (uint32_t v = low; v < low + vertices && v < state.allocatedVertices; ++v)
            ASSERT_FALSE(Unwritten(state, v)) << what << " slot " << slot << " counts unwritten vertex " << v;
        // The next slot must start after low + vertices, not just after high, so every vertex the
        // slot counts belongs to it alone.
        nextVertex = low + vertices;
        nextIndex = first + count;
    }
    uint64_t written = 0;
    for (uint32_t v = 0; v < state.allocatedVertices; ++v)
        written += Unwritten(state, v) ? 0 : 1;
    EXPECT_EQ(written, counted) << what << ": vertices written and counted differ";
}

// Covers every page's texts, pictures, fills and strokes, plus the overlay texts. Pictures, fills
// and strokes are checked as single-slot polygon geometry.
void ExpectSceneCountsMatchGeometry(const DemoScene& scene)
{
    for (int32_t page = 0; page < kScenePageCount; ++page)
    {
        const std::string where = "page " + std::to_string(page);
        for (int32_t i = 0; i < scene.pageTexts[page].GetCount(); ++i)
        {
            const TextBlock& block = *scene.pageTexts[page][i];
            ExpectCountsMatchGeometry(block.drawState, block.fontCount, block.format.geometryType,
                                      where + " text " + std::to_string(i));
        }
        for (int32_t i = 0; i < scene.pagePictures[page].GetCount(); ++i)
            ExpectCountsMatchGeometry(scene.pagePictures[page][i]->drawState, 1, kGeometryPolygon,
                                      where + " picture " + std::to_string(i));
        for (int32_t i = 0; i < scene.pageFills[page].GetCount(); ++i)
            ExpectCountsMatchGeometry(scene.pageFills[page][i]->drawState, 1, kGeometryPolygon,
                                      where + " fill " + std::to_string(i));
        for (int32_t i = 0; i < scene.pageStrokes[page].GetCount(); ++i)
            ExpectCountsMatchGeometry(scene.pageStrokes[page][i]->drawState, 1, kGeometryPolygon,
                                      where + " stroke " + std::to_string(i));
    }
    for (int32_t i = 0; i < scene.overlayTexts.GetCount(); ++i)
    {
        const TextBlock& block = *scene.overlayTexts[i];
        ExpectCountsMatchGeometry(block.drawState, block.fontCount, block.format.geometryType,
                                  "overlay text " + std::to_string(i));
    }
}

// Needs gRenderer to record its calls. Returns the number of draws compared, which the caller can
// check against its own count. pageEnd splits the expected list: calls before it are checked
// against the page matrix, and calls after it against the screen matrix.
int32_t DrawAndCheckFrame(DemoScene& scene, int32_t page, const Matrix4& matrix, bool overlay, const char* gpuText)
{
    Renderer& renderer = *gRenderer;
    std::vector<ExpectedCall> expected;
    for (TextBlock* block : scene.pageTexts[page])
        AddTextBlock(expected, *block, overlay);
    for (PictureInstance* picture : scene.pagePictures[page])
    {
        const TextureSet* textures[1] = {&picture->album->textureSet};
        AddDrawable(expected, picture->drawState, picture->model, 1, kGeometryPolygon, textures, overlay, false);
    }
    for (const PointerArray<VectorShape>* list : {&scene.pageFills[page], &scene.pageStrokes[page]})
    {
        for (VectorShape* shape : *list)
        {
            const TextureSet* textures[1] = {&shape->textureSet};
            AddDrawable(expected, shape->drawState, shape->model, 1, kGeometryPolygon, textures, overlay, false);
        }
    }
    const size_t pageEnd = expected.size();
    // The overlay: the GPU-time block is rebuilt first, then every line drawn once.
    const Matrix4 screen(2.0f / float(renderer.width), 0.0f, 0.0f, -1.0f, 0.0f, -2.0f / float(renderer.height), 0.0f,
                         1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // Overlay texts get no overlay pass: one pipeline bind and one bind and draw per slot.
    for (TextBlock* block : scene.overlayTexts)
        AddTextBlock(expected, *block, false);

    // Only calls recorded after this point belong to the frame under test.
    const size_t start = renderer.calls.size();
    EXPECT_TRUE(renderer.BeginFrame());
    renderer.BeginGpuTimer();
    // The GPU timer brackets only the page's draws, not the overlay.
    scene.DrawPage(page, matrix, overlay);
    renderer.EndGpuTimer();
    scene.DrawOverlay(gpuText, screen);
    renderer.EndFrame();
    renderer.WaitIdle();

    // The binds and draws, leaving out the frame, timer and the GPU-time rebuild.
    std::vector<RecordedCall> got;
    for (size_t i = start; i < renderer.calls.size(); ++i)
    {
        const BackendCall call = renderer.calls[i].call;
        if (call == BackendCall::BindPipeline || call == BackendCall::BindOverlayPipeline ||
            call == BackendCall::BindTextures || call == BackendCall::Draw)
            got.push_back(renderer.calls[i]);
    }
    const std::string where = "page " + std::to_string(page) + (overlay ? " with overlay" : "");
    // A length mismatch is reported, but the common prefix is still compared, so the first call
    // that differs shows up in the output.
    EXPECT_EQ(got.size(), expected.size()) << where;
    int32_t draws = 0;
    for (size_t i = 0; i < got.size() && i < expected.size(); ++i)
    {
        const ExpectedCall& e = expected[i];
        const RecordedCall& g = got[i];
        const std::string what = where + " call " + std::to_string(i);
        EXPECT_EQ(int(g.call), int(e.call)) << what;
        EXPECT_EQ(g.object, e.object) << what;
        if (e.call == BackendCall::Draw)
        {
            ++draws;
            EXPECT_EQ(g.args[0], e.slot) << what;
            EXPECT_EQ(g.args[1], e.geometry) << what;
            EXPECT_EQ(g.args[2], e.overlay) << what;
        }
        if (e.model != nullptr)
            ExpectProduct(g.matrix, i < pageEnd ? matrix : screen, *e.model, what);
    }
    return draws;
}

// Reads an int32 table offset at byte 12 of the block at byte 80, then four floats at bytes 20–35
// of that record, and returns their midpoint. For example, x from −10 to 30 gives 10. An
// unreadable file gives a center of (0, 0).
void ReadAlbumCenter(const std::filesystem::path& album, float center[2])
{
    const std::vector<uint8_t> bytes = ReadFileBytes(album);
    const size_t header = 80;
    const int32_t table = ReadAt<int32_t>(bytes, header + 12);
    const size_t record = header + size_t(table);
    const float minX = ReadAt<float>(bytes, record + 20);
    const float minY = ReadAt<float>(bytes, record + 24);
    const float maxX = ReadAt<float>(bytes, record + 28);
    const float maxY = ReadAt<float>(bytes, record + 32);
    center[0] = (minX + maxX) * 0.5f;
    center[1] = (minY + maxY) * 0.5f;
}

// Walks a directory of 8-byte entries, each a 32-bit tag and an offset, and returns the float for
// the first matching tag, or 0 when no entry matches.
float ReadCapHeightChunk(const std::filesystem::path& font)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(font);
    const size_t block = 80;
    const int32_t chunkCount = ReadAt<int32_t>(bytes, block);
    const int32_t directory = ReadAt<int32_t>(bytes, block + 4);
    for (int32_t i = 0; i < chunkCount; ++i)
    {
        const size_t entry = block + size_t(directory) + size_t(i) * 8;
        // The data offset counts from the entry itself, not from the block.
        if (ReadAt<uint32_t>(bytes, entry) == 'HITE')
            return ReadAt<float>(bytes, entry + size_t(ReadAt<int32_t>(bytes, entry + 4)));
    }
    return 0.0f;
}

namespace
{

// The glyph of a code point through a font file's character map: pages of 256 glyph indices
// reached through a table of int16 page numbers.
int32_t MapCode(const std::vector<uint8_t>& bytes, uint32_t code)
{
    const size_t block = 80;
    const int32_t pageCount = ReadAt<int32_t>(bytes, block + 8);
    const int32_t pageIndexOffset = ReadAt<int32_t>(bytes, block + 12);
    const int32_t pageTableOffset = ReadAt<int32_t>(bytes, block + 16);
    // Each run of 256 codes has one int16 page number. Code 0x1F44B, for example, uses page slot
    // 0x1F4 and position 0x4B. A code past the table, a negative page, or a glyph beyond the count
    // at byte 20 all map to glyph 0.
    if (int32_t(code >> 8) >= pageCount)
        return 0;
    const int16_t page = ReadAt<int16_t>(bytes, block + size_t(pageIndexOffset) + (code >> 8) * 2);
    if (page < 0)
        return 0;
    const int32_t glyph =
        ReadAt<int32_t>(bytes, block + size_t(pageTableOffset) + (size_t(page) * 256 + (code & 255)) * 4);
    return glyph >= 0 && glyph < ReadAt<int32_t>(bytes, block + 20) ? glyph : 0;
}

// Glyph records are 128 bytes apart, starting at the table offset stored at byte 24 of the block.
size_t GlyphRecordOffset(const std::vector<uint8_t>& bytes, int32_t glyph)
{
    const size_t block = 80;
    return block + size_t(ReadAt<int32_t>(bytes, block + 24)) + size_t(glyph) * 128;
}

} // namespace

// An unmapped code reads glyph 0's advance, not zero.
float ReadGlyphAdvance(const std::filesystem::path& font, uint32_t code)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(font);
    return ReadAt<float>(bytes, GlyphRecordOffset(bytes, MapCode(bytes, code)) + 72);
}

// Returns codes in ascending order. In 0x2600–0x27FF a code counts only if its glyph record has a
// nonzero word at byte 88; in 0x1F300–0x1FFFF any mapped code counts.
std::vector<uint32_t> ReadChartCodes(const std::filesystem::path& font)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(font);
    std::vector<uint32_t> codes;
    for (uint32_t code = 0x2600; code <= 0x27FF; ++code)
    {
        const int32_t glyph = MapCode(bytes, code);
        if (glyph != 0 && ReadAt<uint32_t>(bytes, GlyphRecordOffset(bytes, glyph) + 88) != 0)
            codes.push_back(code);
    }
    for (uint32_t code = 0x1F300; code <= 0x1FFFF; ++code)
    {
        if (MapCode(bytes, code) != 0)
            codes.push_back(code);
    }
    return codes;
}

} // namespace Vorn
