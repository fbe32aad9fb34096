#include "demo/scene/DemoScene.h"

#include "demo/resources/FileBuffer.h"
#include "demo/scene/SceneBuilder.h"
#include "demo/viewer/StatusTexts.h"
#include "renderer/geometry/GeometryBuffer.h"

#include <cstdio>

namespace Vorn
{

const char* const kFontFileNames[kSceneFontCount] = {
    "arial.vorn",   "times.vorn",  "timesi.vorn",  "timesbd.vorn", "consola.vorn",  "math5b.vorn",
    "seguiemj.vorn", "twemoji.vorn", "minion.vorn", "gillbd.vorn",  "notocjk.vorn",  "story.vorn",
    "chalk.vorn",   "jokerman.vorn", "royal.vorn",  "scratch.vorn", "webs.vorn",     "wildwood.vorn",
};

const char kLogoAlbumName[] = "logo.vorn";
const char kFigureAlbumName[] = "figure.vorn";
const char* const kPictureAlbumNames[7] = {
    "tiger.vorn", "geranium.vorn", "park.vorn", "trumpet.vorn", "owl.vorn", "beach.vorn", "lizard.vorn",
};

const char kVornVersionText[] = "1.0";

namespace
{

// Overlay lines below the GPU time: the keys.
struct OverlayLine
{
    float y;
    const char* text;
};

const OverlayLine kKeyHelpLines[] = {
    {192.0f, "ESC \u2022 Quit demo"},
    {224.0f, "SPACE \u2022 Next page"},
    {256.0f, "W \u2022 Toggle weight"},
    {288.0f, "R \u2022 Reset view"},
};

constexpr float kOverlayX = 16.0f;
constexpr float kOverlayCapPixels = 15.0f;

char gVersionLine[32];

// Loads every font, a file of the same contents as an earlier one once for both slots; false
// after the first that fails (reported by the loader) or when font 0 or 1, whose cap heights
// size text in pixels, has none.
bool LoadSceneFonts(DemoScene& scene, LoadWorkspace& work)
{
    for (int32_t i = 0; i < kSceneFontCount; ++i)
    {
        scene.fonts[i] = FontResource::LoadShared(kFontFileNames[i], work, scene.fonts, i);
        if (!scene.fonts[i]->loaded)
            return false;
    }
    return scene.fonts[kFontSans]->RequireCapHeight() && scene.fonts[kFontSerif]->RequireCapHeight();
}

void BuildOverlay(SceneBuilder& builder)
{
    DemoScene& scene = builder.scene;
    FormatState format;
    InitFormatState(format);
    format.renderFlags = builder.sceneFlags;
    format.size = kOverlayCapPixels / scene.fonts[kFontSans]->GetCapHeight();
    format.geometryType = gRenderer->fillRectangleSupported ? kGeometryRect : kGeometryQuad;

    FontResource* font = scene.fonts[kFontSans];
    auto addLine = [&](const char* text, float y) {
        TextBlock* block = new TextBlock(1, &font, nullptr, &format, text, kOverlayX, y, kLayoutSingleLine, 0.0f,
                                         nullptr);
        scene.overlayTexts.Append(block);
        return block;
    };

    std::snprintf(gVersionLine, sizeof gVersionLine, "Vorn version %s", kVornVersionText);
    addLine(gVersionLine, 32.0f);
    // A pointer in the OpenGL build, an array in the Direct3D builds.
    const char* deviceName = gRenderer->deviceName;
    addLine(deviceName != nullptr ? deviceName : "", 64.0f);
    FormatResolutionText(gRenderer->width, gRenderer->height, gResolutionText);
    addLine(gResolutionText, 96.0f);
    for (const OverlayLine& line : kKeyHelpLines)
        addLine(line.text, line.y);

    // The time's digits keep their places from frame to frame.
    format.alternateFlags |= kAlternateTabularFigures;
    format.flags |= kFormatNoKern;
    scene.gpuTimeBlock = addLine(nullptr, 128.0f);
}

template <typename T>
void DeleteLastFirst(PointerArray<T>& list)
{
    for (int32_t i = list.GetCount() - 1; i >= 0; --i)
        delete list[i];
    list.SetCount(0);
}

} // namespace

DemoScene::DemoScene(uint32_t flags) : renderFlags(flags)
{
    gRenderer->BeginResourceUploads();
    // Every file of the scene is read and expanded through one set of buffers instead of fresh
    // memory per file.
    LoadWorkspace work;
    SceneBuilder builder{*this, flags, {}, &work};
    InitFormatState(builder.format);
    builder.format.size = 12.0f;
    builder.format.flags = kFormatDirectives;
    builder.format.renderFlags = flags;
    builder.format.geometryType = kGeometryPolygon;

    if (!LoadSceneFonts(*this, work))
        return;
    // The largest files are fonts: their buffers go before the pages are built, so that they do
    // not add to the program's peak; the albums' smaller ones grow anew.
    work.file.Free();
    work.curveTexels.Free();
    work.bandTexels.Free();
    if (!BuildLogoPictures(builder))
        return;
    BuildTypographyPages(builder);
    BuildScriptPage(builder);
    BuildEffectsPage(builder);
    BuildShapesPage(builder);
    BuildStoryPage(builder);
    BuildDecorativeFontsPage(builder);
    BuildEmojiChartPage(builder);
    if (!BuildFigurePage(builder) || !BuildPicturePages(builder))
        return;
    BuildScreenPage(builder);
    BuildOverlay(builder);
    complete = true;
}

DemoScene::~DemoScene()
{
    gRenderer->WaitIdle();
    DeleteLastFirst(overlayPictures);
    DeleteLastFirst(overlayTexts);
    gpuTimeBlock = nullptr;
    for (int32_t page = kScenePageCount - 1; page >= 0; --page)
        DeleteLastFirst(pageStrokes[page]);
    for (int32_t page = kScenePageCount - 1; page >= 0; --page)
        DeleteLastFirst(pageFills[page]);
    for (int32_t page = kScenePageCount - 1; page >= 0; --page)
        DeleteLastFirst(pagePictures[page]);
    for (int32_t page = kScenePageCount - 1; page >= 0; --page)
        DeleteLastFirst(pageTexts[page]);
    for (int32_t i = kSceneFontCount - 1; i >= 0; --i)
    {
        if (fonts[i] != nullptr)
            fonts[i]->Release();
        fonts[i] = nullptr;
    }
}

void DemoScene::DrawPage(int32_t page, const Matrix4& matrix, bool overlay)
{
    if (page < 0 || page >= kScenePageCount)
        return;
    for (TextBlock* block : pageTexts[page])
        block->Draw(matrix, overlay);
    for (PictureInstance* picture : pagePictures[page])
        picture->Draw(matrix, overlay);
    for (VectorShape* shape : pageFills[page])
        shape->Draw(matrix, overlay);
    for (VectorShape* shape : pageStrokes[page])
        shape->Draw(matrix, overlay);
}

void DemoScene::DrawOverlay(const char* gpuTimeText, const Matrix4& screenMatrix)
{
    if (gpuTimeBlock != nullptr)
        gpuTimeBlock->Build(gpuTimeText);
    for (TextBlock* block : overlayTexts)
        block->Draw(screenMatrix, false);
    for (PictureInstance* picture : overlayPictures)
        picture->Draw(screenMatrix, false);
}

} // namespace Vorn
