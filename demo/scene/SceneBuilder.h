#pragma once
// The state a DemoScene is built with, shared by the page builders: the scene, its flags and
// the working format, which each text block copies as it stands when the block is made. Every
// change a page makes to the working format persists for the blocks after it.
#include "demo/resources/AlbumResource.h"
#include "demo/scene/DemoScene.h"
#include "renderer/format/FormatState.h"

#include <cstdint>

namespace Vorn
{

struct SceneBuilder
{
    DemoScene& scene;
    uint32_t sceneFlags; // the render flags the scene was made with
    FormatState format;  // the working format
    LoadWorkspace* loads = nullptr; // the buffers albums are loaded through; null: each its own

    // A text block of one font (no font map), appended to the page's list.
    TextBlock* AddText(int32_t page, int32_t fontIndex, const char* text, float x, float y,
                       int32_t layoutMode = kLayoutSingleLine, float wrapWidth = 0.0f,
                       GlyphTransformCallback callback = nullptr);
    // A text block of several fonts with a font map; fontIndices gives the font of each slot.
    TextBlock* AddMultiFontText(int32_t page, int32_t fontCount, const uint8_t* fontIndices, const FontMap* map,
                                const char* text, float x, float y, int32_t layoutMode, float wrapWidth);
    // The sample block of the table entry: its text, then its note after the note's directive.
    TextBlock* AddSample(PageSampleId id, int32_t layoutMode = kLayoutSingleLine,
                         GlyphTransformCallback callback = nullptr);
    // The page header of pages 0-5: centred, then 'LEFT' again.
    void AddHeader(int32_t page);
    // The title block of the page's row at y.
    void AddRowTitle(int32_t page, float y);

    // The album "Albums/" + name; null (reported) when it cannot be loaded.
    AlbumResource* LoadAlbum(const char* name);
    // Picture 0 of album at scale, placed by its bounding box centre (cx, cy) as
    // x = xFromCenter * cx, y = yFromCenter * cy + yOffset; appended to the page's pictures.
    PictureInstance* AddPicture(int32_t page, AlbumResource* album, float scale, float xFromCenter, float yFromCenter,
                                float yOffset, uint32_t renderFlags);
};

// Writes a linear RGBA colour (straight alpha).
inline void SetColor(float out[4], float r, float g, float b, float a)
{
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

// The centre of the bounding box of the album's first picture; (0, 0) without pictures.
void GetFirstPictureCenter(const AlbumResource* album, float center[2]);

// Blocks the story page holds at most. Each holds at most 65,536 vertices, so the page's
// geometry stays bounded whatever the text: story.txt is read only in part (kMaxStoryBytes),
// and this bounds the blocks that short lines, 256 to a block, would otherwise multiply.
constexpr int32_t kMaxStoryBlocks = 64;

// The page builders, in the order the scene calls them. Those that load files return false
// after a file could not be loaded (it has been reported).
[[nodiscard]] bool BuildLogoPictures(SceneBuilder& builder); // pages 0-5, before any text
void BuildTypographyPages(SceneBuilder& builder);            // pages 0-2
void BuildScriptPage(SceneBuilder& builder);                 // page 3
void BuildEffectsPage(SceneBuilder& builder);                // page 4
void BuildShapesPage(SceneBuilder& builder);                 // page 5
void BuildStoryPage(SceneBuilder& builder);                  // page 6
void BuildDecorativeFontsPage(SceneBuilder& builder);        // page 7
void BuildEmojiChartPage(SceneBuilder& builder);             // page 8
[[nodiscard]] bool BuildFigurePage(SceneBuilder& builder);   // page 9
[[nodiscard]] bool BuildPicturePages(SceneBuilder& builder); // pages 10-16
void BuildScreenPage(SceneBuilder& builder);                 // page 17

} // namespace Vorn
