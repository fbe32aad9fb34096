// The compiled pictures: the logo of pages 0-5, the figure of page 9 with its caption and one
// picture on each of pages 10-16.
#include "demo/scene/SceneBuilder.h"
#include "renderer/shader/RenderFlags.h"

namespace Vorn
{
namespace
{

// Each AddPicture call passes the scale a second time with the opposite sign.
constexpr float kLogoScale = 0.5f;
constexpr float kLogoY = -100.0f;
constexpr float kFigureScale = 0.8f;
constexpr float kFigureYOffset = -50.0f;
constexpr float kPictureScale = 0.195f;

// The caption's fonts (serif, italic, bold, math and the emoji fallback) and their font map.
const uint8_t kCaptionFonts[5] = {kFontSerif, kFontSerifItalic, kFontSerifBold, kFontMath, kFontEmojiFallback};
// The same layout as the feature page's map: four keys, then each key's own slot followed by
// fallback slot 4.
const uint32_t kCaptionKeys[4] = {0, 'ital', 'bold', 'math'};
const uint8_t kCaptionSlots[8] = {0, 4, 1, 4, 2, 4, 3, 4};
const FontMap kCaptionMap = {4, 2, kCaptionKeys, kCaptionSlots};

// The {#font(key)} directives pick fonts through kCaptionMap. {#size(8)} followed by {#size(7)}
// returns to the 7 that BuildFigurePage sets.
const char kCaptionText[] =
    "{#font('bold')}Figure 1.{#font(0)} A glyph outline is a closed chain of {#font('ital')}quadratic "
    "B\u00E9zier curves{#font(0)}, each given by a start point, a control point and an end point: "
    "{#font('math')}B(t) = (1 \u2212 t){#script(1)}2{#script(0)}P{#script(-1)}0{#script(0)} + 2t(1 \u2212 t)P"
    "{#script(-1)}1{#script(0)} + t{#script(1)}2{#script(0)}P{#script(-1)}2{#script(0)}{#font(0)}. "
    "{#size(8)}No bitmap is ever made.{#size(7)} "
    "For every pixel the shader follows a horizontal and a vertical ray, finds where they cross the curves "
    "of the pixel's bands by solving {#font('math')}B{#script(-1)}y{#script(0)}(t) = y{#font(0)} and "
    "{#font('math')}B{#script(-1)}x{#script(0)}(t) = x{#font(0)}, and turns the distances of those crossings "
    "into {#font('bold')}coverage{#font(0)}, so the outline stays sharp at any size, angle and perspective.";

// From x -160 with a width of 320, the wrapped caption spans -160 to 160.
constexpr float kCaptionX = -160.0f;
constexpr float kCaptionY = 70.0f;
constexpr float kCaptionWidth = 320.0f;

// The pictures of pages 10-16 that carry gradients.
bool PageHasGradients(int32_t page)
{
    // Page minus 10 indexes kPictureAlbumNames, so pages 12, 15 and 16 are entries 2, 5 and 6.
    return page == 12 || page == 15 || page == 16;
}

} // namespace

bool BuildLogoPictures(SceneBuilder& builder)
{
    // A failed load returns false, and the DemoScene constructor then stops building the later
    // pages.
    AlbumResource* logo = builder.LoadAlbum(kLogoAlbumName);
    if (logo == nullptr)
        return false;
    for (int32_t page = 0; page <= 5; ++page)
        builder.AddPicture(page, logo, kLogoScale, -kLogoScale, 0.0f, kLogoY, builder.sceneFlags | kRenderStroke);
    // The album now lives as long as its pictures.
    logo->Release();
    return true;
}

bool BuildFigurePage(SceneBuilder& builder)
{
    constexpr int32_t kPage = 9;
    FormatState& format = builder.format;
    // Assigning rather than ORing drops any render flags left by earlier pages. The size, lead and
    // alignment set here also stay for the builders that follow.
    format.renderFlags = builder.sceneFlags;
    format.ligatureFlags |= kLigatureDlig;
    format.flags |= kFormatJustify;
    format.size = 7.0f;
    format.lead = 1.2f;
    format.alignment = kAlignLeft;
    builder.AddMultiFontText(kPage, 5, kCaptionFonts, &kCaptionMap, kCaptionText, kCaptionX, kCaptionY, kLayoutWrapped,
                             kCaptionWidth);
    format.ligatureFlags &= ~kLigatureDlig;
    format.flags &= ~kFormatJustify;

    // The caption is already on the page before the album loads, so a failed load leaves the
    // caption without its figure.
    AlbumResource* figure = builder.LoadAlbum(kFigureAlbumName);
    if (figure == nullptr)
        return false;
    builder.AddPicture(kPage, figure, kFigureScale, -kFigureScale, kFigureScale, kFigureYOffset,
                       builder.sceneFlags | kRenderLinear | kRenderStroke);
    figure->Release();
    return true;
}

bool BuildPicturePages(SceneBuilder& builder)
{
    for (int32_t page = 10; page <= 16; ++page)
    {
        // page - 10 runs 0 to 6, the seven entries of kPictureAlbumNames. A failed load returns at
        // once, and the pages built before it keep their pictures.
        AlbumResource* album = builder.LoadAlbum(kPictureAlbumNames[page - 10]);
        if (album == nullptr)
            return false;
        uint32_t flags = builder.sceneFlags | kRenderLinear | kRenderStroke;
        if (PageHasGradients(page))
            flags |= kRenderGradient;
        builder.AddPicture(page, album, kPictureScale, -kPictureScale, kPictureScale, 0.0f, flags);
        album->Release();
    }
    return true;
}

} // namespace Vorn
