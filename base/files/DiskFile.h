#pragma once
// DiskFile: a file opened by name, read and written in whole blocks at a position the object
// keeps itself (every transfer seeks there first, so the system's own file pointer never
// matters). Files are shared for reading: several readers may hold a file, a writer holds it
// alone. Every failure is a small DiskFileStatus.
#include <cstdint>

namespace Vorn
{

enum DiskFileMode : int32_t
{
    kDiskFileRead = 0,   // an existing file, read only
    kDiskFileUpdate = 1, // an existing file, read and write
    kDiskFileCreate = 2, // created or truncated, read and write
};

using DiskFileStatus = int32_t;
enum : DiskFileStatus
{
    kDiskFileOkay = 0,
    kDiskFileOpenFailed = 1,     // already open, or opening failed for another reason
    kDiskFileNotOpen = 2,
    kDiskFileShortTransfer = 3,  // a read or write failed or moved fewer bytes than asked
    kDiskFileAccessDenied = 5,
    kDiskFileWriteProtected = 6,
    kDiskFileDiskFull = 7,
    kDiskFileDeleteFailed = 9,
};

class DiskFile
{
public:
    DiskFile() = default;
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;
    ~DiskFile() { Close(); }

    // kDiskFileOpenFailed when already open (the file stays as it was). On success the
    // position is 0.
    [[nodiscard]] DiskFileStatus Open(const char* name, DiskFileMode mode);
    // Closes an open file and resets the position to 0; nothing when closed.
    void Close();

    // Transfers exactly size bytes at the position and advances it; on any failure, short
    // transfers included, the position stays.
    [[nodiscard]] DiskFileStatus Read(void* buffer, uint32_t size);
    [[nodiscard]] DiskFileStatus Write(const void* buffer, uint32_t size);
    // The text's bytes without its NUL (nothing for an empty text).
    [[nodiscard]] DiskFileStatus WriteText(const char* text);
    // Writes zero bytes up to the next multiple of alignment (a power of two, at most 64).
    [[nodiscard]] DiskFileStatus PadToAlignment(uint32_t alignment);

    // Size in bytes; 0 when closed.
    int64_t GetSize() const;
    // Sets the file's size without moving the kept position; nothing when closed.
    void SetSize(int64_t size);
    // Origin 0: position = offset; 1: position += offset; 2: position = size - offset; other
    // origins leave it. Returns the position (0 when closed).
    int64_t Seek(int64_t offset, int32_t origin);

    bool IsOpen() const { return open; }
    int64_t GetPosition() const { return position; }

private:
    // Moves size bytes at the position between the file and buffer (written from it when
    // write is set) and advances the position; the platform's half of Read and Write.
    [[nodiscard]] DiskFileStatus Transfer(void* buffer, uint32_t size, bool write);

    intptr_t handle = 0; // the system's handle (a HANDLE or a descriptor)
    bool open = false;
    int64_t position = 0;
};

// Removes a file: kDiskFileOkay or kDiskFileDeleteFailed.
[[nodiscard]] DiskFileStatus DeleteDiskFile(const char* name);

} // namespace Vorn
