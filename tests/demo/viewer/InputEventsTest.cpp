/*
 * Checks the viewer's input handlers against the shared program state they change: page number,
 * request flags, orbit camera and capture answers. Each test first resets the globals, builds the
 * view matrices for a 1000 × 500 view and resets the camera, so each case starts at page 0 with
 * the camera at azimuth 0.75, tilt 0 and distance 600. RightDrag feeds a full move, press, move
 * and release sequence, the order in which the handlers expect events.
 */
#include "demo/viewer/InputEvents.h"

#include "demo/viewer/OrbitCamera.h"
#include "demo/viewer/ProgramState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vorn
{
namespace
{

class InputEventsTest : public ::testing::Test
{
protected:
    InputEventsTest()
    {
        ResetProgramState();
        // The 1000-pixel width is what the pan checks divide by: one pixel pans distance / 1000.
        BuildViewerMatrices(1000, 500, kProjectionNearOpenGL);
        ResetCamera();
    }

    // A right drag from (0, 0) by (dx, dy).
    void RightDrag(float dx, float dy)
    {
        // The first move sets the last mouse position, so the second move's delta is exactly (dx,
        // dy). Releasing at the end leaves no drag running for the next call.
        HandleMouseMove(0.0f, 0.0f, false);
        HandleButtonDown(MouseButton::Right);
        HandleMouseMove(dx, dy, false);
        HandleButtonUp(MouseButton::Right);
    }
};

TEST_F(InputEventsTest, PagesWrapBothWays)
{
    // From page 0, Left wraps back to 17, so the pages run from 0 to 17.
    HandleKeyDown(kKeyLeft);
    EXPECT_EQ(gCurrentPage, 17);
    HandleKeyDown(kKeyLeft);
    EXPECT_EQ(gCurrentPage, 16);
    // Space and Right both advance a page: 16 to 17, then 17 wraps to 0.
    HandleKeyDown(kKeySpace);
    HandleKeyDown(kKeyRight);
    EXPECT_EQ(gCurrentPage, 0);
    // Alternating Space and Right from page 0 counts k mod 18, wrapping at k = 18 and k = 36.
    for (int k = 1; k <= 40; ++k)
    {
        HandleKeyDown(k % 2 != 0 ? kKeySpace : kKeyRight);
        EXPECT_EQ(gCurrentPage, k % 18);
    }
}

TEST_F(InputEventsTest, KeysSetRequests)
{
    // Each case pairs a key with the global flag it should set. The reset in the fixture makes
    // every flag start false.
    struct Case
    {
        uint32_t key;
        bool* flag;
    };
    const Case cases[] = {{kKeyEscape, &gQuitRequested}, {kKeyW, &gRebuildRequested},
                          {kKeyT, &gOverlayToggleRequested}};
    for (const Case& c : cases)
    {
        EXPECT_FALSE(*c.flag);
        HandleKeyDown(c.key);
        EXPECT_TRUE(*c.flag);
    }
    // Clearing the flags again shows that the close request sets the quit flag by itself.
    ResetProgramState();
    HandleCloseRequest();
    EXPECT_TRUE(gQuitRequested);

    // Other keys (lower case, digits, Q) change nothing.
    ResetProgramState();
    ResetCamera();
    // The lower-case w, a digit, Q and two raw codes fall through the handler without setting any
    // flag or turning the page.
    for (uint32_t key : {uint32_t('w'), uint32_t('1'), uint32_t('Q'), 0x26u, 0x71u})
        HandleKeyDown(key);
    EXPECT_FALSE(gQuitRequested || gRebuildRequested || gOverlayToggleRequested);
    EXPECT_EQ(gCurrentPage, 0);

    // R and F1 reset the camera.
    for (uint32_t key : {kKeyR, kKeyF1})
    {
        // A drag and a zoom move the camera off its reset values, so the reset key has something
        // to undo.
        RightDrag(100.0f, 50.0f);
        HandleMouseWheel(-240);
        EXPECT_NE(gCamera.azimuth, 0.75f);
        HandleKeyDown(key);
        EXPECT_EQ(gCamera.azimuth, 0.75f);
        EXPECT_EQ(gCamera.tilt, 0.0f);
        EXPECT_EQ(gCamera.distance, 600.0f);
    }
}

TEST_F(InputEventsTest, TiltStopsAndAzimuthWrapsWithTheSignOfFmod)
{
    // 1000 pixels down stops at the 0.23 limit and 5000 up stops at -0.23. Then 30 pixels down
    // gives -0.2, which is 0.001 per pixel.
    RightDrag(0.0f, 1000.0f);
    EXPECT_EQ(gCamera.tilt, 0.23f);
    RightDrag(0.0f, -5000.0f);
    EXPECT_EQ(gCamera.tilt, -0.23f);
    RightDrag(0.0f, 30.0f);
    EXPECT_FLOAT_EQ(gCamera.tilt, -0.2f);

    // 0.75 + 0.3 turns passes one turn: a small value again.
    RightDrag(300.0f, 0.0f);
    // 300 pixels add 0.3 turns: 0.75 + 0.3 = 1.05, and fmod brings this to 0.05.
    EXPECT_NEAR(gCamera.azimuth, std::fmod(0.3 + 0.75, 1.0), 1e-6);
    EXPECT_LT(gCamera.azimuth, 0.1f);
    // Dragging left past zero keeps the negative sign.
    RightDrag(-900.0f, 0.0f);
    // 0.05 - 0.9 = -0.85. fmod keeps the sign of its first operand, so the azimuth stays negative
    // rather than wrapping to 0.15.
    EXPECT_NEAR(gCamera.azimuth, std::fmod(-0.9 + std::fmod(1.05, 1.0), 1.0), 1e-6);
    EXPECT_LT(gCamera.azimuth, 0.0f);
    // -0.85 - 2.5 = -3.35, and fmod gives -0.35, still above -1.
    RightDrag(-2500.0f, 0.0f);
    EXPECT_GT(gCamera.azimuth, -1.0f);
}

TEST_F(InputEventsTest, WheelAndControlDragZoom)
{
    // One 120-unit notch scales the distance by 2^-0.12 (600 to about 552.1), and the opposite
    // notch undoes it.
    HandleMouseWheel(120);
    EXPECT_NEAR(gCamera.distance, 600.0 * std::exp2(-0.12), 1e-3);
    HandleMouseWheel(-120);
    EXPECT_NEAR(gCamera.distance, 600.0, 1e-3);
    // 200 notches would scale by 2^-24, so the distance stops at kMinCameraDistance instead.
    for (int k = 0; k < 200; ++k)
        HandleMouseWheel(120);
    EXPECT_EQ(gCamera.distance, kMinCameraDistance);

    ResetCamera();
    // With the third argument true, a left drag zooms instead of panning: 20 pixels down scale the
    // distance by 2^(20 × 0.005) and leave the pan at 0.
    HandleMouseMove(10.0f, 10.0f, true);
    HandleButtonDown(MouseButton::Left);
    HandleMouseMove(10.0f, 30.0f, true);
    EXPECT_NEAR(gCamera.distance, 600.0 * std::exp2(20 * 0.005), 1e-3);
    EXPECT_EQ(gCamera.panX, 0.0f);
}

TEST_F(InputEventsTest, LeftDragPansAndWinsOverTheRight)
{
    // With both buttons held, the left drag pans while azimuth and tilt stay put. A move of (+10,
    // -5) gives panX = -10 × 0.6 = -6 and panY = +3.
    HandleMouseMove(100.0f, 100.0f, false);
    HandleButtonDown(MouseButton::Right);
    HandleButtonDown(MouseButton::Left);
    HandleMouseMove(110.0f, 95.0f, false);
    // One pixel pans distance / width.
    EXPECT_FLOAT_EQ(gCamera.panX, -10.0f * 600.0f / 1000.0f);
    EXPECT_FLOAT_EQ(gCamera.panY, 5.0f * 600.0f / 1000.0f);
    EXPECT_EQ(gCamera.azimuth, 0.75f);
    EXPECT_EQ(gCamera.tilt, 0.0f);
    EXPECT_EQ(gLastMouseX, 110.0f);
    EXPECT_EQ(gLastMouseY, 95.0f);
    // The pan moves the camera along its right and up axes.
    EXPECT_NEAR(gCamera.transform(0, 3), -6.0f, 1e-4);
    EXPECT_NEAR(gCamera.transform(1, 3), 3.0f, 1e-4);

    // No button: only the position is kept.
    HandleButtonUp(MouseButton::Left);
    HandleButtonUp(MouseButton::Right);
    // The copy taken before the move shows the move alone leaves the pan unchanged.
    const OrbitCamera before = gCamera;
    HandleMouseMove(500.0f, 400.0f, false);
    EXPECT_EQ(gCamera.panX, before.panX);
    EXPECT_EQ(gLastMouseX, 500.0f);
    EXPECT_EQ(gLastMouseY, 400.0f);
}

TEST_F(InputEventsTest, CaptureIsKeptWhileTheOtherButtonIsHeld)
{
    // Each press answers Take. A release answers Keep while the other button is still held and
    // Release once neither is, whichever order the buttons go in.
    EXPECT_EQ(HandleButtonDown(MouseButton::Left), CaptureChange::Take);
    EXPECT_EQ(HandleButtonDown(MouseButton::Right), CaptureChange::Take);
    EXPECT_EQ(HandleButtonUp(MouseButton::Left), CaptureChange::Keep);
    EXPECT_FALSE(gLeftDragging);
    EXPECT_TRUE(gRightDragging);
    EXPECT_EQ(HandleButtonUp(MouseButton::Right), CaptureChange::Release);

    EXPECT_EQ(HandleButtonDown(MouseButton::Right), CaptureChange::Take);
    EXPECT_EQ(HandleButtonDown(MouseButton::Left), CaptureChange::Take);
    EXPECT_EQ(HandleButtonUp(MouseButton::Right), CaptureChange::Keep);
    EXPECT_EQ(HandleButtonUp(MouseButton::Left), CaptureChange::Release);
    // A release without a press (outside the client area) still releases.
    EXPECT_EQ(HandleButtonUp(MouseButton::Left), CaptureChange::Release);
}

} // namespace
} // namespace Vorn
