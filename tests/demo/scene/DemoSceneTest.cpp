// The whole scene on the recording back end: construction, a frame of every page with and
// without the wireframe pass, the weight toggle's rebuild and destruction, with and without
// fill rectangle support.
#include "demo/DemoTestSupport.h"
#include "demo/resources/FileBuffer.h"
#include "demo/scene/DemoScene.h"
#include "demo/scene/SceneChecks.h"
#include "demo/scene/SceneTestData.h"
#include "demo/viewer/MainLoop.h"
#include "demo/viewer/ProgramState.h"
#include "renderer/shader/RenderFlags.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <map>

namespace Vorn
{
namespace
{

// A camera-like page matrix with every entry in use, so that a wrong product shows.
const Matrix4 kPageMatrix(0.0031f, 0.0002f, 0.0f, 0.1f, -0.0003f, -0.0052f, 0.0001f, -0.2f, 0.0f, 0.0f, 1.0f, -0.1f,
                          0.00001f, 0.0f, 0.0f, 1.0f);

std::vector<const DrawState*> AllDrawStates(const DemoScene& scene)
{
    std::vector<const DrawState*> states;
    for (int32_t page = 0; page < kScenePageCount; ++page)
    {
        for (const TextBlock* block : scene.pageTexts[page])
            states.push_back(&block->drawState);
        for (const PictureInstance* picture : scene.pagePictures[page])
            states.push_back(&picture->drawState);
        for (const VectorShape* shape : scene.pageFills[page])
            states.push_back(&shape->drawState);
        for (const VectorShape* shape : scene.pageStrokes[page])
            states.push_back(&shape->drawState);
    }
    for (const TextBlock* block : scene.overlayTexts)
        states.push_back(&block->drawState);
    return states;
}

class DemoSceneTest : public testing::TestWithParam<bool>
{
};

TEST_P(DemoSceneTest, BuildsDrawsEveryPageAndDestroys)
{
    const bool fillRectangles = GetParam();
    SceneWorkFolder work;
    RecordingSession session(1920, 1080, fillRectangles);
    Renderer& renderer = session.renderer;
    ClearLoadFailure();
    const size_t before = renderer.calls.size();

    DemoScene* scene = new DemoScene(kRenderWeight);
    ASSERT_TRUE(scene->complete) << GetLastLoadFailure();
    EXPECT_STREQ(GetLastLoadFailure(), "");
    // Every texture and buffer of the scene comes after the upload begins.
    ASSERT_GT(renderer.calls.size(), before);
    EXPECT_EQ(int(renderer.calls[before].call), int(BackendCall::BeginResourceUploads));
    EXPECT_EQ(renderer.CountCalls(BackendCall::BeginResourceUploads), 1u);
    // One texture set per font file of distinct contents (the two emoji slots read the same
    // bytes and share one font), one per album (the logo, the figure and seven pictures), one
    // per shape; the albums live on in their pictures.
    int32_t shapes = 0;
    for (int32_t page = 0; page < kScenePageCount; ++page)
        shapes += scene->pageFills[page].GetCount() + scene->pageStrokes[page].GetCount();
    EXPECT_EQ(renderer.liveTextureSets, kSceneFontCount - 1 + 9 + shapes);
    EXPECT_EQ(size_t(renderer.liveDrawStates), AllDrawStates(*scene).size());
    for (int32_t i = 0; i < kSceneFontCount; ++i)
    {
        ASSERT_NE(scene->fonts[i], nullptr);
        EXPECT_TRUE(scene->fonts[i]->loaded) << i;
        // The emoji files hold the same bytes: one font serves both slots, counted once for each.
        for (int32_t j = 0; j < i; ++j)
            EXPECT_EQ(scene->fonts[i] == scene->fonts[j], i == kFontEmojiFallback && j == kFontEmoji) << i << " " << j;
    }
    // Its references: the scene's two slots and one for each block slot that holds it.
    int32_t emojiSlots = 0;
    auto countSlots = [&](const PointerArray<TextBlock>& blocks) {
        for (const TextBlock* block : blocks)
            for (int32_t i = 0; i < block->fontCount; ++i)
                emojiSlots += block->fonts[i] == scene->fonts[kFontEmoji] ? 1 : 0;
    };
    for (int32_t page = 0; page < kScenePageCount; ++page)
        countSlots(scene->pageTexts[page]);
    countSlots(scene->overlayTexts);
    EXPECT_GT(emojiSlots, 0);
    EXPECT_EQ(scene->fonts[kFontEmoji]->refCount, 2 + emojiSlots);

    ExpectSceneCountsMatchGeometry(*scene);

    // 'RECT' geometry for page 17 and the overlay exactly when the back end can draw it.
    for (int32_t page = 0; page < kScenePageCount; ++page)
    {
        for (const TextBlock* block : scene->pageTexts[page])
        {
            const uint32_t expected = page == 17 && fillRectangles ? kGeometryRect : kGeometryPolygon;
            EXPECT_EQ(block->format.geometryType, expected) << "page " << page;
            EXPECT_EQ(block->drawState.geometryType, expected) << "page " << page;
        }
    }
    for (const TextBlock* block : scene->overlayTexts)
        EXPECT_EQ(block->format.geometryType, fillRectangles ? kGeometryRect : kGeometryQuad);

    for (int32_t page = 0; page < kScenePageCount; ++page)
    {
        for (bool overlay : {false, true})
        {
            const int32_t draws =
                DrawAndCheckFrame(*scene, page, page == 17 ? Matrix4().SetIdentity() : kPageMatrix, overlay,
                                  "GPU Time: 12.345 ms");
            EXPECT_GT(draws, 0) << page;
        }
    }
    // 'RECT' draws happened exactly when the back end offers them.
    size_t rectDraws = 0;
    for (const RecordedCall& call : renderer.CallsOf(BackendCall::Draw))
        rectDraws += call.args[1] == kGeometryRect ? 1 : 0;
    EXPECT_EQ(rectDraws > 0, fillRectangles);
    ExpectSceneCountsMatchGeometry(*scene);

    const size_t destroyStart = renderer.calls.size();
    delete scene;
    ASSERT_GT(renderer.calls.size(), destroyStart);
    EXPECT_EQ(int(renderer.calls[destroyStart].call), int(BackendCall::WaitIdle));
    EXPECT_EQ(renderer.liveDrawStates, 0);
    EXPECT_EQ(renderer.liveTextureSets, 0);
    EXPECT_TRUE(renderer.violations.empty()) << renderer.violations.front();
}

INSTANTIATE_TEST_SUITE_P(FillRectangles, DemoSceneTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Supported" : "Unsupported";
                         });

// The draw order of the scene's destructor: overlay pictures, overlay texts, then strokes,
// fills, pictures and texts of the pages from the last page down, each list last first, and
// the fonts' texture sets last of all.
TEST(DemoSceneDestruction, ReleasesInOrder)
{
    SceneWorkFolder work;
    RecordingSession session;
    Renderer& renderer = session.renderer;
    DemoScene* scene = new DemoScene(kRenderWeight);
    ASSERT_TRUE(scene->complete) << GetLastLoadFailure();

    std::vector<uint32_t> expected;
    for (int32_t i = scene->overlayTexts.GetCount() - 1; i >= 0; --i)
        expected.push_back(scene->overlayTexts[i]->drawState.serial);
    for (auto lists : {scene->pageStrokes, scene->pageFills})
    {
        for (int32_t page = kScenePageCount - 1; page >= 0; --page)
            for (int32_t i = lists[page].GetCount() - 1; i >= 0; --i)
                expected.push_back(lists[page][i]->drawState.serial);
    }
    for (int32_t page = kScenePageCount - 1; page >= 0; --page)
        for (int32_t i = scene->pagePictures[page].GetCount() - 1; i >= 0; --i)
            expected.push_back(scene->pagePictures[page][i]->drawState.serial);
    for (int32_t page = kScenePageCount - 1; page >= 0; --page)
        for (int32_t i = scene->pageTexts[page].GetCount() - 1; i >= 0; --i)
            expected.push_back(scene->pageTexts[page][i]->drawState.serial);
    // A font shared by several slots goes with the release of its lowest slot.
    std::vector<uint32_t> fontTextures;
    for (int32_t i = kSceneFontCount - 1; i >= 0; --i)
    {
        const uint32_t serial = scene->fonts[i]->textureSet.serial;
        fontTextures.erase(std::remove(fontTextures.begin(), fontTextures.end(), serial), fontTextures.end());
        fontTextures.push_back(serial);
    }

    const size_t start = renderer.calls.size();
    delete scene;
    std::vector<uint32_t> destroyed;
    std::vector<uint32_t> texturesDestroyed;
    for (size_t i = start; i < renderer.calls.size(); ++i)
    {
        if (renderer.calls[i].call == BackendCall::DestroyDrawState)
            destroyed.push_back(renderer.calls[i].object);
        if (renderer.calls[i].call == BackendCall::DestroyTextureSet)
            texturesDestroyed.push_back(renderer.calls[i].object);
    }
    EXPECT_EQ(destroyed, expected);
    // The fonts' texture sets go last, from font 17 down.
    ASSERT_GE(texturesDestroyed.size(), fontTextures.size());
    EXPECT_EQ(std::vector<uint32_t>(texturesDestroyed.end() - fontTextures.size(), texturesDestroyed.end()),
              fontTextures);
    EXPECT_EQ(renderer.liveTextureSets, 0);
    EXPECT_TRUE(renderer.violations.empty()) << renderer.violations.front();
}

// What a drawable gave the back end: pipeline, geometry bytes and counts.
struct DrawableRecord
{
    uint32_t renderFlags;
    uint32_t geometryType;
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> counts;

    bool operator==(const DrawableRecord&) const = default;
};

std::vector<DrawableRecord> RecordScene(const DemoScene& scene)
{
    std::vector<DrawableRecord> records;
    for (const DrawState* state : AllDrawStates(scene))
    {
        DrawableRecord record{state->renderFlags, state->geometryType, state->vertices, state->indices, {}};
        for (int32_t i = 0; i < 8; ++i)
        {
            if (state->vertexCount[i] == 0 && i > 0)
                continue;
            record.counts.insert(record.counts.end(),
                                 {state->vertexCount[i], state->indexCount[i], state->firstIndex[i]});
        }
        records.push_back(std::move(record));
    }
    return records;
}

// W rebuilds the scene with the weight flag flipped; twice gives back the first rendering, and
// the page, camera and overlay stay as they were.
TEST(DemoSceneWeightToggle, TwiceRestoresTheFirstRendering)
{
    SceneWorkFolder work;
    RecordingSession session;
    Renderer& renderer = session.renderer;
    ResetProgramState();
    DemoScene* scene = nullptr;
    ASSERT_TRUE(StartViewerScene(scene, -0.2f));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->complete);
    gCurrentPage = 4;
    gCamera.azimuth = 0.8f;
    gCamera.tilt = 0.1f;
    UpdateCameraTransform();
    gOverlayEnabled = true;
    const OrbitCamera camera = gCamera;
    ASSERT_EQ(RunMainLoopStep(scene), LoopStep::FrameDrawn);
    // After a frame, so that the GPU-time block holds its text as it will after each rebuild.
    const std::vector<DrawableRecord> first = RecordScene(*scene);

    const auto toggle = [&]() {
        gRebuildRequested = true;
        const size_t start = renderer.calls.size();
        EXPECT_EQ(RunMainLoopStep(scene), LoopStep::FrameDrawn);
        // The old scene waits for the GPU and is gone before the new one begins its uploads.
        size_t wait = SIZE_MAX, uploads = SIZE_MAX, lastDestroy = 0;
        for (size_t i = start; i < renderer.calls.size(); ++i)
        {
            const BackendCall call = renderer.calls[i].call;
            if (call == BackendCall::WaitIdle && wait == SIZE_MAX)
                wait = i;
            if (call == BackendCall::BeginResourceUploads && uploads == SIZE_MAX)
                uploads = i;
            if ((call == BackendCall::DestroyDrawState || call == BackendCall::DestroyTextureSet) && uploads == SIZE_MAX)
                lastDestroy = i;
        }
        EXPECT_LT(wait, lastDestroy);
        EXPECT_LT(lastDestroy, uploads);
    };

    toggle();
    EXPECT_EQ(gSceneRenderFlags, 0u);
    const std::vector<DrawableRecord> second = RecordScene(*scene);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_NE(second, first);
    toggle();
    EXPECT_EQ(gSceneRenderFlags, uint32_t(kRenderWeight));
    const std::vector<DrawableRecord> third = RecordScene(*scene);
    EXPECT_TRUE(third == first);
    EXPECT_EQ(gCurrentPage, 4);
    EXPECT_EQ(std::memcmp(&gCamera, &camera, sizeof camera), 0);
    EXPECT_TRUE(gOverlayEnabled);

    EndViewerScene(scene);
    EXPECT_EQ(renderer.liveDrawStates, 0);
    EXPECT_EQ(renderer.liveTextureSets, 0);
    EXPECT_TRUE(renderer.violations.empty()) << renderer.violations.front();
}

// Without the weight flag every page changes except the effect samples of page 4 and the emoji
// chart of page 8, which clear it themselves.
TEST(DemoSceneWeightToggle, OnlyEffectsAndEmojiChartKeepTheirFlags)
{
    SceneWorkFolder work;
    RecordingSession session;
    DemoScene* weighted = new DemoScene(kRenderWeight);
    DemoScene* plain = new DemoScene(0);
    ASSERT_TRUE(weighted->complete && plain->complete);
    for (int32_t page = 0; page < kScenePageCount; ++page)
    {
        ASSERT_EQ(weighted->pageTexts[page].GetCount(), plain->pageTexts[page].GetCount());
        for (int32_t i = 0; i < weighted->pageTexts[page].GetCount(); ++i)
        {
            const uint32_t a = weighted->pageTexts[page][i]->format.renderFlags;
            const uint32_t b = plain->pageTexts[page][i]->format.renderFlags;
            const bool effect = page == 4 && weighted->pageTexts[page][i]->format.effect != 0;
            if (effect || page == 8)
                EXPECT_EQ(a, b) << "page " << page << " block " << i;
            else
                EXPECT_EQ(a, b | kRenderWeight) << "page " << page << " block " << i;
            EXPECT_EQ(b & kRenderWeight, 0u);
        }
        for (int32_t i = 0; i < weighted->pagePictures[page].GetCount(); ++i)
            EXPECT_EQ(weighted->pagePictures[page][i]->drawState.renderFlags,
                      plain->pagePictures[page][i]->drawState.renderFlags | kRenderWeight);
    }
    gRenderer->WaitIdle();
    delete plain;
    delete weighted;
    EXPECT_TRUE(session.renderer.violations.empty()) << session.renderer.violations.front();
}

// The GPU-time block is rebuilt every frame on the same DrawState, with tabular figures, so the
// digits' places do not move with the time.
TEST(DemoSceneOverlay, GpuTimeRebuildsItsOwnBlockOnly)
{
    SceneWorkFolder work;
    RecordingSession session;
    Renderer& renderer = session.renderer;
    DemoScene* scene = new DemoScene(kRenderWeight);
    ASSERT_TRUE(scene->complete);
    ASSERT_NE(scene->gpuTimeBlock, nullptr);
    EXPECT_EQ(scene->overlayTexts[scene->overlayTexts.GetCount() - 1], scene->gpuTimeBlock);
    EXPECT_EQ(scene->gpuTimeBlock->drawState.allocationCount, 0);

    std::vector<std::vector<float>> xs;
    for (const char* text : {"GPU Time: 0.875 ms", "GPU Time: 11.111 ms", "GPU Time: 10.000 ms"})
    {
        const size_t start = renderer.calls.size();
        session.BeginFrame();
        scene->DrawOverlay(text, Matrix4().SetIdentity());
        session.EndFrame();
        size_t allocations = 0;
        for (size_t i = start; i < renderer.calls.size(); ++i)
        {
            if (renderer.calls[i].call == BackendCall::AllocateBuffers)
            {
                ++allocations;
                EXPECT_EQ(renderer.calls[i].object, scene->gpuTimeBlock->drawState.serial);
            }
        }
        EXPECT_EQ(allocations, 1u);
        // x of the first vertex of each glyph ('QUAD': 4 vertices a glyph).
        const DrawState& state = scene->gpuTimeBlock->drawState;
        std::vector<float> glyphX;
        for (uint32_t v = 0; v < state.vertexCount[0]; v += 4)
        {
            float x;
            std::memcpy(&x, state.vertices.data() + size_t(v) * 68, sizeof x);
            glyphX.push_back(x);
        }
        xs.push_back(glyphX);
    }
    // Whatever the digits, the unit after a number of as many digits keeps its place.
    ASSERT_EQ(xs[1].size(), xs[2].size());
    EXPECT_EQ(xs[1][xs[1].size() - 1], xs[2][xs[2].size() - 1]);
    EXPECT_EQ(xs[1][xs[1].size() - 2], xs[2][xs[2].size() - 2]);
    EXPECT_NE(xs[0].back(), xs[1].back());
    gRenderer->WaitIdle();
    delete scene;
    EXPECT_TRUE(renderer.violations.empty()) << renderer.violations.front();
}

// A missing or damaged file stops the scene: the failure names the file and the scene must only
// be destroyed; the viewer then ends with a non-zero exit code.
TEST(DemoSceneFailure, MissingOrDamagedFileStopsTheBuild)
{
    struct Case
    {
        std::string path;
        size_t keptBytes; // SIZE_MAX: the file is removed
    };
    const Case cases[] = {
        {std::string("Fonts/") + kFontFileNames[11], SIZE_MAX},
        {std::string("Fonts/") + kFontFileNames[3], 200},
        {std::string("Albums/") + kFigureAlbumName, SIZE_MAX},
        {std::string("Albums/") + kPictureAlbumNames[4], 120},
        {std::string("Albums/") + kLogoAlbumName, SIZE_MAX},
    };
    for (const Case& c : cases)
    {
        SceneWorkFolder work;
        // A folder of its own with every file, the one damaged or missing.
        std::filesystem::remove(work.Path() / "Fonts");
        std::filesystem::remove(work.Path() / "Albums");
        std::filesystem::copy(SceneDataFolder() / "Fonts", work.Path() / "Fonts");
        std::filesystem::copy(SceneDataFolder() / "Albums", work.Path() / "Albums");
        if (c.keptBytes == SIZE_MAX)
            std::filesystem::remove(work.Path() / c.path);
        else
            std::filesystem::resize_file(work.Path() / c.path, c.keptBytes);
        RecordingSession session;
        DemoScene* scene = MakeViewerScene<DemoScene>();
        EXPECT_EQ(scene, nullptr) << c.path;
        EXPECT_NE(std::strstr(GetLastLoadFailure(), c.path.c_str()), nullptr) << GetLastLoadFailure();
        EXPECT_EQ(session.renderer.liveDrawStates, 0);
        EXPECT_EQ(session.renderer.liveTextureSets, 0);
        EXPECT_TRUE(session.renderer.violations.empty()) << session.renderer.violations.front();
    }
}

} // namespace
} // namespace Vorn
