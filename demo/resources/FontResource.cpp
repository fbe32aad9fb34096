#include "demo/resources/FontResource.h"

#include "demo/resources/TextureLoading.h"
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"

#include <cmath>
#include <cstring>

namespace Vorn
{
namespace
{

// Longest font name kept after "Fonts/" in a 256-byte path.
constexpr int32_t kMaxFontNameLength = 249;

bool IsUsableHeight(float height)
{
    return std::isfinite(height) && height > 0.0f;
}

// The cap height from the 'HITE' chunk, or measured as the top of the outline of 'H'.
float FindCapHeight(const FontBlock* font)
{
    if (const void* chunk = FindChunk(font, kChunkCapHeight))
    {
        float height;
        std::memcpy(&height, chunk, sizeof height);
        if (IsUsableHeight(height))
            return height;
    }
    const int32_t glyph = LookupGlyph(font, 'H');
    if (glyph != 0)
    {
        const GlyphRecord* record = GetGlyphRecord(font, glyph);
        if (record->bandCount[0] != 0 && IsUsableHeight(record->box[3]))
            return record->box[3];
    }
    return 0.0f;
}

} // namespace

FontResource::FontResource(const char* name)
{
    BuildDataPath(path, "Fonts/", name, kMaxFontNameLength);
    if (!ReadWholeFile(file, path))
        return;
    const ResultCode result = ValidateFontFile(file.data, uint64_t(file.size), fontIndex + 1);
    if (result != kResultOkay)
    {
        ReportInvalidFile(path, result);
        file.Free();
        return;
    }
    if (!CreateFileTextures(file, path, 0, textureSet))
    {
        file.Free();
        return;
    }
    loaded = true;
    capHeight = FindCapHeight(GetFontBlock());
}

void FontResource::Release()
{
    if (--refCount == 0)
        delete this;
}

const FontBlock* FontResource::GetFontBlock() const
{
    return loaded ? Vorn::GetFontBlock(reinterpret_cast<const DataFileHeader*>(file.data), fontIndex) : nullptr;
}

bool FontResource::RequireCapHeight() const
{
    if (capHeight > 0.0f)
        return true;
    if (loaded)
        ReportLoadFailure(path, "the font has no 'HITE' cap height and no outline for 'H' to measure one from");
    return false;
}

} // namespace Vorn
