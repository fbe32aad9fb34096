/*
 * Loads fonts into reference-counted FontResource objects. The constructors and LoadShared read
 * the file into a workspace, and LoadFromWorkspace validates it, creates the textures, keeps the
 * record prefix and measures the cap height. LoadShared first compares the new file with earlier
 * fonts, so identical files share one resource.
 */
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
    // Rejects NaN, infinities, zero and negative heights.
    return std::isfinite(height) && height > 0.0f;
}

// The cap height from the 'HITE' chunk, or measured as the top of the outline of 'H'.
float FindCapHeight(const FontBlock* font)
{
    if (const void* chunk = FindChunk(font, kChunkCapHeight))
    {
        float height;
        // memcpy reads the float without relying on the chunk being aligned for float.
        std::memcpy(&height, chunk, sizeof height);
        if (IsUsableHeight(height))
            return height;
    }
    const int32_t glyph = LookupGlyph(font, 'H');
    // A glyph index of 0, or a record whose bandCount[0] is 0, gives no measurement, and the
    // height falls through to 0.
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
    LoadWorkspace work;
    BuildDataPath(path, "Fonts/", name, kMaxFontNameLength);
    if (ReadWholeFile(work.file, path))
        LoadFromWorkspace(work);
}

FontResource::FontResource(const char* name, LoadWorkspace& work)
{
    BuildDataPath(path, "Fonts/", name, kMaxFontNameLength);
    if (ReadWholeFile(work.file, path))
        LoadFromWorkspace(work);
}

FontResource* FontResource::LoadShared(const char* name, LoadWorkspace& work, FontResource* const* earlier,
                                       int32_t count)
{
    char filePath[256];
    BuildDataPath(filePath, "Fonts/", name, kMaxFontNameLength);
    const bool read = ReadWholeFile(work.file, filePath);
    for (int32_t i = 0; read && i < count; ++i)
    {
        // A loaded font keeps the start of its file; the rest is compared with its file on disk.
        FontResource* copy = earlier[i];
        // The cheap checks come first: the whole-file size, then the kept prefix in memory, and
        // only then a disk read of the remainder.
        if (copy->loaded && copy->fileSize == work.file.size &&
            std::memcmp(copy->file.data, work.file.data, size_t(copy->file.size)) == 0 &&
            FileEndEquals(copy->path, work.file, copy->file.size))
        {
            copy->AddReference();
            return copy;
        }
    }
    // A failed read still yields a new resource that is not loaded but carries the path, so the
    // caller always has an object to release.
    FontResource* font = new FontResource();
    std::memcpy(font->path, filePath, sizeof filePath);
    if (read)
        font->LoadFromWorkspace(work);
    return font;
}

void FontResource::LoadFromWorkspace(LoadWorkspace& work)
{
    // The lambda fixes ValidateFontFile's third argument at 1 to fit the validator form that
    // ValidateLoadedFile calls.
    const auto validate = [](const void* data, uint64_t size, uint64_t* recordEnd) {
        return ValidateFontFile(data, size, 1, recordEnd);
    };
    uint64_t recordEnd = 0;
    if (!ValidateLoadedFile(work, path, validate, &recordEnd) ||
        !CreateTexturesAndKeepRecords(work, path, 0, recordEnd, textureSet, file))
    {
        file.Free();
        return;
    }
    // fileSize records the whole file, because file keeps only the record prefix, and LoadShared
    // matches against it. The cap height is measured after loaded is set, since GetFontBlock
    // returns null before that.
    fileSize = work.file.size;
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
