/*
 * Owns aligned file memory and the loading helpers built on it. ReadWholeFile sizes a FileBuffer
 * with Reserve and fills it from disk, CopyFileStart keeps a prefix of one buffer in another, and
 * FileEndEquals checks a buffer's tail against a file on disk. Failures are written to standard
 * error and also kept in one process-wide message.
 */
#include "demo/resources/FileBuffer.h"

#include "base/files/DiskFile.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace Vorn
{
namespace
{

// Static storage starts zeroed, so the message reads as empty before any failure; snprintf
// truncates longer reports to 511 characters plus the NUL.
char gLastLoadFailure[512];

// Texel readers and layout operations use the contents in place at 64-byte alignment.
constexpr std::align_val_t kFileAlignment{64};

} // namespace

FileBuffer::~FileBuffer()
{
    Free();
}

void FileBuffer::Free()
{
    ::operator delete(allocation, kFileAlignment);
    allocation = nullptr;
    data = nullptr;
    size = 0;
    capacity = 0;
}

bool FileBuffer::Reserve(int64_t bytes)
{
    size = 0;
    if (bytes <= capacity && allocation != nullptr)
        return true;
    // At least one byte, so that an empty file still has an address.
    const int64_t needed = bytes > 0 ? bytes : 1;
    // Growth doubles the block. With capacity 1000 and bytes 1500, count is 2000; with bytes 5000,
    // count is 5000.
    int64_t count = capacity * 2 > needed ? capacity * 2 : needed;
    Free();
    allocation = ::operator new(size_t(count), kFileAlignment, std::nothrow);
    if (allocation == nullptr && count > needed)
    {
        count = needed;
        allocation = ::operator new(size_t(count), kFileAlignment, std::nothrow);
    }
    if (allocation == nullptr)
        return false;
    data = static_cast<uint8_t*>(allocation);
    capacity = count;
    return true;
}

bool ReadWholeFile(FileBuffer& file, const char* path)
{
    file.size = 0;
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
    if (!file.Reserve(size))
    {
        ReportLoadFailure(path, "out of memory");
        return false;
    }
    // Read takes a 32-bit count, and the kMaxViewerFileSize check above keeps size within it; a
    // zero-byte file skips the read.
    if (size != 0 && disk.Read(file.data, uint32_t(size)) != kDiskFileOkay)
    {
        ReportLoadFailure(path, "the file cannot be read whole");
        return false;
    }
    file.size = size;
    return true;
}

bool CopyFileStart(FileBuffer& out, const FileBuffer& from, int64_t bytes)
{
    const int64_t count = bytes < from.size ? bytes : from.size;
    out.Free();
    // Free zeroes capacity first, so Reserve allocates exactly count bytes and doubling adds
    // nothing.
    if (!out.Reserve(count))
        return false;
    std::memcpy(out.data, from.data, size_t(count));
    out.size = count;
    return true;
}

bool FileEndEquals(const char* path, const FileBuffer& file, int64_t start)
{
    DiskFile disk;
    // A size mismatch rules out equality before any byte is read. A start equal to file.size
    // compares nothing and returns true.
    if (start < 0 || start > file.size || disk.Open(path, kDiskFileRead) != kDiskFileOkay ||
        disk.GetSize() != file.size)
        return false;
    FileBuffer piece;
    constexpr int64_t kPieceBytes = 1 << 20;
    if (!piece.Reserve(kPieceBytes))
        return false;
    disk.Seek(start, 0); // from the start of the file
    // Pieces of 1 MiB bound the extra memory. For 2.5 MiB past start, the loop compares 1, 1 and
    // then 0.5 MiB.
    for (int64_t at = start; at < file.size; at += kPieceBytes)
    {
        const int64_t count = file.size - at < kPieceBytes ? file.size - at : kPieceBytes;
        if (disk.Read(piece.data, uint32_t(count)) != kDiskFileOkay ||
            std::memcmp(piece.data, file.data + at, size_t(count)) != 0)
            return false;
    }
    return true;
}

void BuildDataPath(char out[256], const char* prefix, const char* name, int32_t maxNameLength)
{
    size_t length = 0;
    // Both loops stop at 255 bytes, so the terminator written at out[length] always fits in the
    // 256-byte array.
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
