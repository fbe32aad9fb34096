#pragma once
// A compiled album file as the viewer holds it: the file's records in memory (picture geometry is
// written from them in place; the texel blocks after them are dropped once uploaded) and a TextureSet of its curve and band textures, shared by
// every picture of the album through a reference count.
#include "demo/BackendInterface.h"
#include "demo/resources/FileBuffer.h"
#include "demo/resources/TextureLoading.h"
#include "renderer/data/AlbumRecords.h"

#include <cstdint>

namespace Vorn
{

class AlbumResource
{
public:
    // Loads "Albums/" + name (the name cut after 248 characters) relative to the working
    // directory: reads the file, checks it with the validating loader, expands its textures and
    // creates the texture set (32-bit float curve texels when the file's curve descriptor says
    // 'FLT4', else half floats); refCount is then 1. A missing, unreadable or malformed file
    // leaves the resource not loaded after reporting the file by name; it must then only be
    // released.
    explicit AlbumResource(const char* name);
    // The same, reading and expanding through work's buffers.
    AlbumResource(const char* name, LoadWorkspace& work);

    void AddReference() { ++refCount; }
    // Drops a reference; the last one frees the file and the textures and deletes this object,
    // which must have been made with new.
    void Release();

    // The AlbumHeader at byte 80 of the file; null when the album is not loaded.
    const AlbumHeader* GetAlbumHeader() const;

    TextureSet textureSet;
    FileBuffer file; // the file's first bytes, up to the end of its records
    int32_t refCount = 1;
    bool loaded = false;
    char path[256];

private:
    ~AlbumResource() = default; // through Release only
    void Load(const char* name, LoadWorkspace& work);
};

} // namespace Vorn
