/*
 * Implements the helpers that page builders call to add drawables to a DemoScene: text blocks made
 * from the scene's fonts and the working format, table-driven samples, headers and row titles, and
 * pictures placed from their album's first picture. Each drawable made is appended to its page's
 * list in the scene, which destroys it. Blocks take the format as it is at the call, so a helper
 * that changes the format sets it back.
 */
#include "demo/scene/SceneBuilder.h"

#include <cstring>

namespace Vorn
{
namespace
{

// The header wraps within 200 units starting at x -100, so centred alignment centres it on x = 0.
constexpr float kHeaderX = -100.0f;
constexpr float kHeaderY = -85.0f;
constexpr float kHeaderWidth = 200.0f;
// Row titles wrap in a 120-unit column from x -170, ending at -50, left of the sample columns.
constexpr float kTitleX = -170.0f;
constexpr float kTitleWidth = 120.0f;

// Appends text to out (capacity bytes with the NUL) and returns the new length; a text that
// does not fit is cut, as no page text comes near the capacity.
int32_t AppendText(char* out, int32_t length, int32_t capacity, const char* text)
{
    if (text == nullptr)
        return length;
    // Requires length below capacity: capacity 1024 and length 1000 give room 23, so a 30-byte
    // text copies 23 bytes and the NUL lands at index 1023.
    const size_t room = size_t(capacity - 1 - length);
    size_t count = std::strlen(text);
    if (count > room)
        count = room;
    std::memcpy(out + length, text, count);
    length += int32_t(count);
    out[length] = '\0';
    return length;
}

} // namespace

TextBlock* SceneBuilder::AddText(int32_t page, int32_t fontIndex, const char* text, float x, float y,
                                 int32_t layoutMode, float wrapWidth, GlyphTransformCallback callback)
{
    FontResource* font = scene.fonts[fontIndex];
    TextBlock* block = new TextBlock(1, &font, nullptr, &format, text, x, y, layoutMode, wrapWidth, callback);
    scene.pageTexts[page].Append(block);
    return block;
}

TextBlock* SceneBuilder::AddMultiFontText(int32_t page, int32_t fontCount, const uint8_t* fontIndices,
                                          const FontMap* map, const char* text, float x, float y, int32_t layoutMode,
                                          float wrapWidth)
{
    FontResource* fonts[TextBlock::kMaxFontSlots];
    for (int32_t i = 0; i < fontCount && i < TextBlock::kMaxFontSlots; ++i)
        fonts[i] = scene.fonts[fontIndices[i]];
    TextBlock* block = new TextBlock(fontCount, fonts, map, &format, text, x, y, layoutMode, wrapWidth, nullptr);
    scene.pageTexts[page].Append(block);
    return block;
}

TextBlock* SceneBuilder::AddSample(PageSampleId id, int32_t layoutMode, GlyphTransformCallback callback)
{
    const PageSampleText& sample = kPageSampleTexts[id];
    char text[1024];
    // Needed because AppendText leaves the buffer untouched when sample.text is null, which would
    // otherwise pass an unterminated buffer on.
    text[0] = '\0';
    int32_t length = AppendText(text, 0, int32_t(sizeof text), sample.text);
    if (sample.note != nullptr)
    {
        length = AppendText(text, length, int32_t(sizeof text), sample.noteDirective);
        // The returned length is not kept, as nothing is appended after the note.
        AppendText(text, length, int32_t(sizeof text), sample.note);
    }
    // Only slot 0 of the sample's fonts is used, with a wrap width of 0.
    return AddText(sample.page, sample.fonts[0], text, sample.x, sample.y, layoutMode, 0.0f, callback);
}

void SceneBuilder::AddHeader(int32_t page)
{
    format.alignment = kAlignCenter;
    AddText(page, kFontBook, kPageHeaderTexts[page], kHeaderX, kHeaderY, kLayoutWrapped, kHeaderWidth);
    // Set back to left whatever the alignment was before the call, because the format persists for
    // every later block.
    format.alignment = kAlignLeft;
}

void SceneBuilder::AddRowTitle(int32_t page, float y)
{
    for (int32_t i = 0; i < kPageRowTitleCount; ++i)
    {
        if (kPageRowTitles[i].page == page && kPageRowTitles[i].y == y)
        {
            AddText(page, kFontBook, kPageRowTitles[i].text, kTitleX, y, kLayoutWrapped, kTitleWidth);
            return;
        }
    }
}

AlbumResource* SceneBuilder::LoadAlbum(const char* name)
{
    AlbumResource* album = loads != nullptr ? new AlbumResource(name, *loads) : new AlbumResource(name);
    if (album->loaded)
        return album;
    // Nothing is destroyed while uploads may still run on the GPU.
    gRenderer->WaitIdle();
    // Released only after the wait; the null return tells the page builder that loading failed.
    album->Release();
    return nullptr;
}

void GetFirstPictureCenter(const AlbumResource* album, float center[2])
{
    // Zeroed first, so an album without a header or without pictures yields (0, 0) and AddPicture
    // places it at (0, yOffset).
    center[0] = 0.0f;
    center[1] = 0.0f;
    const AlbumHeader* header = album->GetAlbumHeader();
    if (header == nullptr || header->pictureCount == 0)
        return;
    // The validating load has checked the picture table against the file.
    const PictureRecord* picture = reinterpret_cast<const PictureRecord*>(
        reinterpret_cast<const uint8_t*>(header) + header->pictureTableOffset);
    // Midpoint of the bounds: bounds (10, 20, 50, 80) give centre (30, 50).
    center[0] = (picture->bounds[0] + picture->bounds[2]) * 0.5f;
    center[1] = (picture->bounds[1] + picture->bounds[3]) * 0.5f;
}

PictureInstance* SceneBuilder::AddPicture(int32_t page, AlbumResource* album, float scale, float xFromCenter,
                                          float yFromCenter, float yOffset, uint32_t renderFlags)
{
    float center[2];
    GetFirstPictureCenter(album, center);
    // Picture index 0; with centre (30, 50), xFromCenter -1, yFromCenter -1 and yOffset 10 the
    // position is (-30, -40).
    PictureInstance* picture = new PictureInstance(album, 0, xFromCenter * center[0],
                                                   yFromCenter * center[1] + yOffset, scale, renderFlags);
    scene.pagePictures[page].Append(picture);
    return picture;
}

} // namespace Vorn
