/*
 * Platform-independent parts of DiskFile and DirectoryEntry, built on the platform's Write and
 * kept position.
 */
#include "base/files/DiskFile.h"
#include "base/files/DirectoryList.h"

#include "base/text/Text.h"

namespace Vorn
{

DirectoryEntry::DirectoryEntry(const char* fileName)
{
    CopyTextN(fileName, name, kMaxNameLength);
}

DiskFileStatus DiskFile::WriteText(const char* text)
{
    int32_t length = TextLength(text);
    return length > 0 ? Write(text, uint32_t(length)) : kDiskFileOkay;
}

DiskFileStatus DiskFile::PadToAlignment(uint32_t alignment)
{
    static const uint8_t kZeros[64] = {};
    if (!open)
        return kDiskFileNotOpen;
    int64_t mask = int64_t(alignment) - 1;
    // At position 10 with alignment 8, mask 7 rounds up to 16, giving 6 zero bytes; the final & 63
    // keeps n within kZeros.
    uint32_t n = uint32_t((((position + mask) & ~mask) - position) & 63);
    return n > 0 ? Write(kZeros, n) : kDiskFileOkay;
}

int64_t DiskFile::Seek(int64_t offset, int32_t origin)
{
    if (!open)
        return 0;
    switch (origin)
    {
    case 0:
        position = offset;
        break;
    case 1:
        position += offset;
        break;
    case 2:
        // Counts back from the end: offset 4 in a 100-byte file gives 96.
        position = GetSize() - offset;
        break;
    default:
        break;
    }
    return position;
}

} // namespace Vorn
