#include "demo/resources/FileBuffer.h"

#include "base/files/DiskFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Vorn
{
namespace
{

char gLastLoadFailure[512];

} // namespace

FileBuffer::~FileBuffer()
{
    Free();
}

void FileBuffer::Free()
{
    std::free(allocation);
    allocation = nullptr;
    data = nullptr;
    size = 0;
}

bool ReadWholeFile(FileBuffer& file, const char* path)
{
    file.Free();
    DiskFile disk;
    if (disk.Open(path, kDiskFileRead) != kDiskFileOkay)
    {
        ReportLoadFailure(path, "the file cannot be opened (is it missing?)");
        return false;
    }
    const int64_t size = disk.GetSize();
    if (size < 0 || size > kMaxViewerFileSize)
    {
        ReportLoadFailure(path, "the file is larger than 2 GiB");
        return false;
    }
    // 63 spare bytes so that the contents can start at a multiple of 64.
    void* allocation = std::malloc(size_t(size) + 63);
    if (allocation == nullptr)
    {
        ReportLoadFailure(path, "out of memory");
        return false;
    }
    uint8_t* data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(allocation) + 63) & ~uintptr_t(63));
    if (size != 0 && disk.Read(data, uint32_t(size)) != kDiskFileOkay)
    {
        std::free(allocation);
        ReportLoadFailure(path, "the file cannot be read whole");
        return false;
    }
    file.allocation = allocation;
    file.data = data;
    file.size = size;
    return true;
}

void BuildDataPath(char out[256], const char* prefix, const char* name, int32_t maxNameLength)
{
    size_t length = 0;
    for (; prefix[length] != '\0' && length < 255; ++length)
        out[length] = prefix[length];
    for (int32_t i = 0; name[i] != '\0' && i < maxNameLength && length < 255; ++i)
        out[length++] = name[i];
    out[length] = '\0';
}

void ReportLoadFailure(const char* path, const char* reason)
{
    std::snprintf(gLastLoadFailure, sizeof gLastLoadFailure, "vorn-demo: cannot load %s: %s", path, reason);
    std::fprintf(stderr, "%s\n", gLastLoadFailure);
}

const char* GetLastLoadFailure()
{
    return gLastLoadFailure;
}

void ClearLoadFailure()
{
    gLastLoadFailure[0] = '\0';
}

} // namespace Vorn
