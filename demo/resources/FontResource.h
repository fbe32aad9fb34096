#pragma once
// A compiled font file as the viewer holds it: the file's records in memory (the text operations
// read its font block in place; the texel blocks after them are dropped once uploaded) and a
// TextureSet of its curve and band textures, shared by every text block that draws with the font
// through a reference count.
#include "demo/BackendInterface.h"
#include "demo/resources/FileBuffer.h"
#include "demo/resources/TextureLoading.h"
#include "renderer/data/FontRecords.h"

#include <cstdint>

namespace Vorn
{

class FontResource
{
public:
    // Loads "Fonts/" + name (the name cut after 249 characters) relative to the working
    // directory: reads the file, checks it with the validating loader, expands its textures and
    // creates the texture set; refCount is then 1, the creator's reference. A missing, unreadable
    // or malformed file leaves the resource not loaded (loaded false, no texture set made) after
    // reporting the file by name (ReportLoadFailure); it must then only be released.
    explicit FontResource(const char* name);
    // The same, reading and expanding through work's buffers.
    FontResource(const char* name, LoadWorkspace& work);

    // Loads "Fonts/" + name through work, or, when one of the loaded fonts of earlier[0] to
    // earlier[count - 1] was read from a file of the same contents, adds a reference to that
    // one and returns it instead (identical files are loaded once). Never null; the result may
    // be not loaded, as from the constructor.
    static FontResource* LoadShared(const char* name, LoadWorkspace& work, FontResource* const* earlier,
                                    int32_t count);

    // Adds a reference (a drawable that keeps the font).
    void AddReference() { ++refCount; }
    // Drops a reference; the last one frees the file and the textures and deletes this object,
    // which must have been made with new.
    void Release();

    // The FontBlock of font fontIndex (at byte 80 + 104 x fontIndex of the file); null when the
    // font is not loaded.
    const FontBlock* GetFontBlock() const;

    // Cap height in em units for sizing text by its capitals: the 'HITE' chunk's value, or, for
    // a font without that chunk, the top of the outline of the glyph of 'H'; 0 when neither
    // gives a positive finite height.
    float GetCapHeight() const { return capHeight; }
    // For the fonts whose cap height sizes text: false, after reporting the font by name, when it
    // has none (GetCapHeight() is 0).
    [[nodiscard]] bool RequireCapHeight() const;

    TextureSet textureSet;
    FileBuffer file;       // the file's first bytes, up to the end of its records
    int64_t fileSize = 0;  // the whole file's size
    int32_t fontIndex = 0; // always 0: the viewer uses the first font of each file
    int32_t refCount = 1;
    bool loaded = false;
    float capHeight = 0.0f;
    char path[256];

private:
    FontResource() = default;  // not loaded; LoadShared fills it
    ~FontResource() = default; // through Release only
    // Finishes the load of the file at path (already built) read whole into work.file.
    void LoadFromWorkspace(LoadWorkspace& work);
};

} // namespace Vorn
