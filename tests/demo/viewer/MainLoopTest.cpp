/*
 * Drives the viewer's main loop with a recording scene and a recording renderer session, checking
 * what each frame asks of them. The order is StartViewerScene to make the scene, RunMainLoopStep
 * once per frame, and EndViewerScene to destroy it and shut the renderer down. FakeScene logs its
 * construction and destruction in a static list, so the order of rebuilds can be checked across
 * scenes. It also keeps the pages and overlay texts it was asked to draw. A static switch makes
 * construction report a load failure, which start and rebuild turn into a stopped viewer.
 */
#include "demo/viewer/MainLoop.h"

#include "demo/viewer/InputEvents.h"

#include "demo/DemoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// A stand-in scene that records what the loop asks of it.
struct FakeScene
{
    // One record per DrawPage call, keeping the page, matrix and overlay flag the loop passed.
    struct PageDraw
    {
        int32_t page;
        Matrix4 matrix;
        bool overlay;
    };

    // Logging "make <flags>" in the shared list shows which render flags each rebuild used. With
    // failLoading set, a load failure is reported from inside construction.
    explicit FakeScene(uint32_t renderFlags) : flags(renderFlags)
    {
        events.push_back("make " + std::to_string(renderFlags));
        if (failLoading)
            ReportLoadFailure("Fonts/arial.vorn", "test");
    }
    ~FakeScene() { events.push_back("destroy " + std::to_string(flags)); }

    void DrawPage(int32_t page, const Matrix4& matrix, bool overlay) { pages.push_back({page, matrix, overlay}); }
    // The overlay must be drawn with the same screen matrix the loop uses for the last page.
    void DrawOverlay(const char* gpuTimeText, const Matrix4& screenMatrix)
    {
        overlayTexts.push_back(gpuTimeText);
        EXPECT_EQ(screenMatrix, gScreenMatrix);
    }

    uint32_t flags;
    std::vector<PageDraw> pages;
    std::vector<std::string> overlayTexts;
    // Static so that the log outlives each destroyed scene. The fixture clears it before every
    // test.
    static std::vector<std::string> events;
    static bool failLoading;
};

std::vector<std::string> FakeScene::events;
bool FakeScene::failLoading = false;

class MainLoopTest : public ::testing::Test
{
protected:
    MainLoopTest()
    {
        ResetProgramState();
        FakeScene::events.clear();
        FakeScene::failLoading = false;
    }

    // The 1280 × 720 session gives the pan scale its 1/1280. Its renderer records backend calls,
    // and the tests count them and check them for violations.
    RecordingSession session{1280, 720};
    FakeScene* scene = nullptr;
};

TEST_F(MainLoopTest, FramesDrawThePageThenTheOverlay)
{
    // Starting makes a scene with kRenderWeight, puts the camera at distance 600 and sets the pan
    // scale to 1/width.
    ASSERT_TRUE(StartViewerScene(scene, kProjectionNearOpenGL));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->flags, uint32_t(kRenderWeight));
    EXPECT_EQ(gCamera.distance, 600.0f);
    EXPECT_FLOAT_EQ(gPanScale, 1.0f / 1280.0f);

    gCurrentPage = 3;
    // A 40 × 20 right drag turns the camera off its reset pose, so the matrix check below has a
    // real rotation to compare.
    HandleMouseMove(0.0f, 0.0f, false);
    HandleButtonDown(MouseButton::Right);
    HandleMouseMove(40.0f, 20.0f, false);
    HandleButtonUp(MouseButton::Right);
    session.renderer.gpuTimeMicroseconds = 875;
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(RunMainLoopStep(scene), LoopStep::FrameDrawn);
    ASSERT_EQ(scene->pages.size(), 5u);
    // Pages 0-16 with projection x inverse camera.
    const Matrix4 expected = gProjection * Inverse(gCamera.transform).GetMatrix4();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(scene->pages[0].matrix(r, c), expected(r, c), 1e-5f * (1.0f + std::fabs(expected(r, c))));
    EXPECT_EQ(scene->pages[0].page, 3);
    EXPECT_FALSE(scene->pages[0].overlay);
    // The first three frames have no time yet; then the time of three frames back.
    EXPECT_EQ(scene->overlayTexts,
              (std::vector<std::string>{"GPU Time: 0.000 ms", "GPU Time: 0.000 ms", "GPU Time: 0.000 ms",
                                        "GPU Time: 0.875 ms", "GPU Time: 0.875 ms"}));
    // A negative GPU time leaves only the prefix in the overlay text.
    session.renderer.gpuTimeMicroseconds = -1;
    EXPECT_EQ(RunMainLoopStep(scene), LoopStep::FrameDrawn);
    EXPECT_EQ(scene->overlayTexts.back(), "GPU Time: ");

    // The last page ignores the camera.
    HandleKeyDown(kKeyLeft);
    HandleKeyDown(kKeyLeft);
    HandleKeyDown(kKeyLeft);
    HandleKeyDown(kKeyLeft);
    EXPECT_EQ(gCurrentPage, 17);
    // T turns the overlay on, and the page draw receives that flag as true.
    HandleKeyDown(kKeyT);
    EXPECT_EQ(RunMainLoopStep(scene), LoopStep::FrameDrawn);
    EXPECT_EQ(scene->pages.back().page, 17);
    EXPECT_EQ(scene->pages.back().matrix, gScreenMatrix);
    EXPECT_TRUE(scene->pages.back().overlay);

    // 5 + 1 + 1 frames were drawn, each with exactly one BeginFrame and one EndFrame.
    EXPECT_EQ(session.renderer.CountCalls(BackendCall::BeginFrame), 7u);
    EXPECT_EQ(session.renderer.CountCalls(BackendCall::EndFrame), 7u);
    // Ending destroys the scene, clears the pointer and makes Shutdown the last backend call.
    EndViewerScene(scene);
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(session.renderer.calls.back().call, BackendCall::Shutdown);
    EXPECT_TRUE(session.renderer.violations.empty());
}

TEST_F(MainLoopTest, WeightToggleRebuildsAndKeepsPageAndCamera)
{
    ASSERT_TRUE(StartViewerScene(scene, kProjectionNearDirect3D));
    gCurrentPage = 9;
    // Three notches of zoom give the camera a state that the rebuild must carry over.
    HandleMouseWheel(360);
    const OrbitCamera camera = gCamera;
    // W toggles the weight flag. Each following step rebuilds the scene with flags 2, then 0, then
    // 2 again.
    HandleKeyDown(kKeyW);
    EXPECT_EQ(RunMainLoopStep(scene), LoopStep::FrameDrawn);
    EXPECT_EQ(scene->flags, 0u);
    HandleKeyDown(kKeyW);
    EXPECT_EQ(RunMainLoopStep(scene), LoopStep::FrameDrawn);
    EXPECT_EQ(scene->flags, uint32_t(kRenderWeight));
    // The old scene goes before the new one is made.
    EXPECT_EQ(FakeScene::events, (std::vector<std::string>{"make 2", "destroy 2", "make 0", "destroy 0", "make 2"}));
    EXPECT_EQ(gCurrentPage, 9);
    EXPECT_EQ(gCamera.distance, camera.distance);
    EXPECT_EQ(gCamera.transform, camera.transform);
    EXPECT_EQ(scene->pages.back().page, 9);
    EndViewerScene(scene);
}

TEST_F(MainLoopTest, SkippedFramesAndQuit)
{
    ASSERT_TRUE(StartViewerScene(scene, kProjectionNearOpenGL));
    // When BeginFrame fails, the step reports FrameSkipped before any GPU timer, draw or EndFrame.
    // The T request is still applied.
    session.renderer.beginFrameResult = false;
    HandleKeyDown(kKeyT);
    EXPECT_EQ(RunMainLoopStep(scene), LoopStep::FrameSkipped);
    // The requests are taken before the frame.
    EXPECT_TRUE(gOverlayEnabled);
    EXPECT_TRUE(scene->pages.empty());
    EXPECT_EQ(session.renderer.CountCalls(BackendCall::BeginGpuTimer), 0u);
    EXPECT_EQ(session.renderer.CountCalls(BackendCall::EndFrame), 0u);
    session.renderer.beginFrameResult = true;
    // Escape makes the next step return Quit without drawing.
    HandleKeyDown(kKeyEscape);
    EXPECT_EQ(RunMainLoopStep(scene), LoopStep::Quit);
    EXPECT_TRUE(scene->pages.empty());
    EndViewerScene(scene);
    EXPECT_TRUE(session.renderer.violations.empty());
}

TEST_F(MainLoopTest, FilesThatFailToLoadStopTheViewer)
{
    // A load failure at start returns false, with the scene already destroyed and the pointer
    // null.
    FakeScene::failLoading = true;
    EXPECT_FALSE(StartViewerScene(scene, kProjectionNearOpenGL));
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(FakeScene::events, (std::vector<std::string>{"make 2", "destroy 2"}));

    FakeScene::failLoading = false;
    ASSERT_TRUE(StartViewerScene(scene, kProjectionNearOpenGL));
    // The failing rebuild returns Failed and leaves no scene. The test then shuts the renderer
    // down through gRenderer directly instead of calling EndViewerScene.
    FakeScene::failLoading = true;
    HandleKeyDown(kKeyW);
    EXPECT_EQ(RunMainLoopStep(scene), LoopStep::Failed);
    EXPECT_EQ(scene, nullptr);
    gRenderer->Shutdown();
}

} // namespace
} // namespace Vorn
