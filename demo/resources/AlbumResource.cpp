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
    BuildDataPath(path, "Albums/", name, kMaxAlbumNameLength);
    if (!ReadWholeFile(file, path))
        return;
    const ResultCode result = ValidateAlbumFile(file.data, uint64_t(file.size));
    if (result != kResultOkay)
    {
        ReportInvalidFile(path, result);
        file.Free();
        return;
    }
    if (!CreateFileTextures(file, path, kTexelFormatHalf, textureSet))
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
