#pragma once
// DemoScene: everything the viewer draws. It loads the eighteen fonts, builds the drawables of
// the eighteen pages (text blocks, pictures, fill shapes and stroke shapes, one list of each kind
// per page) and the overlay drawn over every page in screen space (version, GPU name,
// resolution, GPU time and key help). It is built whole by its constructor, drawn once per frame
// and destroyed whole at exit or when the weight toggle rebuilds it.
#include "base/containers/InlineArray.h"
#include "base/math/Matrix4.h"
#include "demo/BackendInterface.h"
#include "demo/drawables/PictureInstance.h"
#include "demo/drawables/TextBlock.h"
#include "demo/drawables/VectorShape.h"
#include "demo/resources/FontResource.h"
#include "demo/scene/PageTexts.h"

#include <cstdint>

namespace Vorn
{

constexpr int32_t kScenePageCount = 18;

// Font files by font index, each read from "Fonts/".
extern const char* const kFontFileNames[kSceneFontCount];
// Album files read from "Albums/": the logo of pages 0-5, the figure of page 9 and the pictures
// of pages 10-16.
extern const char kLogoAlbumName[];
extern const char kFigureAlbumName[];
extern const char* const kPictureAlbumNames[7];

// The version shown after "Vorn version " in the overlay.
extern const char kVornVersionText[];

class DemoScene
{
public:
    // Loads the fonts and albums and builds every page and the overlay with renderFlags (the
    // render flag bits every page block starts from: kRenderWeight or 0). A file that cannot be
    // loaded has been reported by name (ReportLoadFailure); the scene then stops building,
    // complete stays false and the scene must only be destroyed.
    explicit DemoScene(uint32_t renderFlags);
    // Waits for the GPU, then destroys the overlay and the pages' drawables and releases the
    // fonts, last first.
    ~DemoScene();
    DemoScene(const DemoScene&) = delete;
    DemoScene& operator=(const DemoScene&) = delete;

    // Draws the page's text blocks, pictures, fills and strokes in that order, each drawable's
    // wireframe pass right after its own when overlay is set. Pages outside 0-17 draw nothing.
    void DrawPage(int32_t page, const Matrix4& matrix, bool overlay);
    // Rebuilds the GPU-time block from gpuTimeText and draws the overlay without wireframe.
    void DrawOverlay(const char* gpuTimeText, const Matrix4& screenMatrix);

    PointerArray<TextBlock> pageTexts[kScenePageCount];
    PointerArray<PictureInstance> pagePictures[kScenePageCount];
    PointerArray<VectorShape> pageFills[kScenePageCount];
    PointerArray<VectorShape> pageStrokes[kScenePageCount];
    PointerArray<TextBlock> overlayTexts;         // overlay lines, the GPU-time block last
    PointerArray<PictureInstance> overlayPictures; // none are made; drawn and destroyed like the rest
    TextBlock* gpuTimeBlock = nullptr;
    FontResource* fonts[kSceneFontCount] = {};
    uint32_t renderFlags;
    bool complete = false; // every file loaded and every page built
};

} // namespace Vorn
