// Page 17: text in screen pixels, sized so that capitals are a whole number of pixels high on
// baselines at whole pixels. It ignores the camera.
#include "demo/scene/SceneBuilder.h"

namespace Vorn
{
namespace
{

// One line of the page at a fixed pixel y, in one font, with the cap height it must reach.
struct ScreenLine
{
    float y;
    uint8_t font;
    float capPixels; // height of the capitals in pixels
    const char* text;
};

// String-literal concatenation appends this text to each sample line.
#define ALPHABET " \u2022 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789"

const ScreenLine kScreenLines[] = {
    {320.0f, kFontSans, 14.0f, "Baselines and cap heights on this page fall on whole pixels."},
    {350.0f, kFontSans, 14.0f, "This page is drawn in screen space and does {#under(true)}not{#under(false)} move "
                               "with the camera."},
    {400.0f, kFontSans, 12.0f, "Open Sans 12 px" ALPHABET},
    {420.0f, kFontSans, 11.0f, "Open Sans 11 px" ALPHABET},
    {440.0f, kFontSans, 10.0f, "Open Sans 10 px" ALPHABET},
    {460.0f, kFontSans, 9.0f, "Open Sans 9 px" ALPHABET},
    {480.0f, kFontSans, 8.0f, "Open Sans 8 px" ALPHABET},
    {520.0f, kFontSerif, 12.0f, "FreeSerif 12 px" ALPHABET},
    {540.0f, kFontSerif, 11.0f, "FreeSerif 11 px" ALPHABET},
    {560.0f, kFontSerif, 10.0f, "FreeSerif 10 px" ALPHABET},
    {580.0f, kFontSerif, 9.0f, "FreeSerif 9 px" ALPHABET},
    {600.0f, kFontSerif, 8.0f, "FreeSerif 8 px" ALPHABET},
};

#undef ALPHABET

constexpr float kScreenX = 512.0f;

} // namespace

void BuildScreenPage(SceneBuilder& builder)
{
    constexpr int32_t kPage = 17;
    FormatState& format = builder.format;
    format.track = 0.0f;
    format.alignment = kAlignLeft;
    format.renderFlags = builder.sceneFlags;
    // Without rectangle support, the geometry type stays as the earlier pages left it.
    if (gRenderer->fillRectangleSupported)
        format.geometryType = kGeometryRect;
    for (const ScreenLine& line : kScreenLines)
    {
        // The size is the wanted cap height over the font's cap height. For example, 14 px over a
        // cap height of 0.7 gives a size of 20. DemoScene requires a cap height of the sans and
        // serif fonts before building.
        format.size = line.capPixels / builder.scene.fonts[line.font]->GetCapHeight();
        builder.AddText(kPage, line.font, line.text, kScreenX, line.y);
    }
}

} // namespace Vorn
