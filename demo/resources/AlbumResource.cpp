/*
 * Loads an album file into an AlbumResource and manages its lifetime. Both constructors build the
 * path and run one shared chain of read, validation and texture creation, and the object deletes
 * itself when Release drops the last reference.
 */
#include "demo/resources/AlbumResource.h"

#include "demo/resources/TextureLoading.h"
#include "renderer/data/DataFileHeader.h"
#include "renderer/data/DataFileValidate.h"

namespace Vorn
{
namespace
{

// Longest album name kept after "Albums/" in a 256-byte path.
constexpr int32_t kMaxAlbumNameLength = 248;

} // namespace

AlbumResource::AlbumResource(const char* name)
{
    LoadWorkspace work;
    Load(name, work);
}

AlbumResource::AlbumResource(const char* name, LoadWorkspace& work)
{
    Load(name, work);
}

void AlbumResource::Load(const char* name, LoadWorkspace& work)
{
    BuildDataPath(path, "Albums/", name, kMaxAlbumNameLength);
    uint64_t recordEnd = 0;
    // The steps short-circuit in order, so a failed read or validation never reaches texture
    // creation. Any failure frees file, so a resource that is not loaded holds no file bytes.
    if (!ReadWholeFile(work.file, path) || !ValidateLoadedFile(work, path, ValidateAlbumFile, &recordEnd) ||
        !CreateTexturesAndKeepRecords(work, path, kTexelFormatHalf, recordEnd, textureSet, file))
    {
        file.Free();
        return;
    }
    loaded = true;
}

void AlbumResource::Release()
{
    if (--refCount == 0)
        delete this;
}

const AlbumHeader* AlbumResource::GetAlbumHeader() const
{
    return loaded ? reinterpret_cast<const AlbumHeader*>(file.data + kDataFileContentOffset) : nullptr;
}

} // namespace Vorn
