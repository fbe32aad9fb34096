// Files and directory listing on POSIX. Sharing follows the Windows form: advisory locks make
// readers share a file and a writer hold it alone.
#include "base/files/DirectoryList.h"
#include "base/files/DiskFile.h"

#include "base/text/Text.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorn
{

namespace
{

// The status for errno after a failed call, or the operation's default.
DiskFileStatus StatusFromErrno(int error, DiskFileStatus fallback)
{
    switch (error)
    {
    case EACCES:
    case EPERM:
    case EISDIR:
        return kDiskFileAccessDenied;
    case EROFS:
        return kDiskFileWriteProtected;
    case ENOSPC:
    case EDQUOT:
        return kDiskFileDiskFull;
    default:
        return fallback;
    }
}

inline int Descriptor(intptr_t handle)
{
    return int(handle);
}

} // namespace

DiskFileStatus DiskFile::Open(const char* name, DiskFileMode mode)
{
    if (open)
        return kDiskFileOpenFailed;
    // Non-blocking so that a FIFO does not wait for a writer; only regular files are kept.
    int flags = (mode == kDiskFileRead ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
    if (mode == kDiskFileCreate)
        flags |= O_CREAT;
    int fd = ::open(name, flags, 0666);
    if (fd < 0)
        return StatusFromErrno(errno, kDiskFileOpenFailed);
    struct stat info;
    DiskFileStatus status = kDiskFileOkay;
    if (fstat(fd, &info) != 0)
        status = StatusFromErrno(errno, kDiskFileOpenFailed);
    else if (S_ISDIR(info.st_mode))
        status = kDiskFileAccessDenied;
    else if (!S_ISREG(info.st_mode))
        status = kDiskFileOpenFailed;
    else if (flock(fd, (mode == kDiskFileRead ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0)
        status = kDiskFileOpenFailed; // another handle writes it, or reads it while we write
    // Truncate only once the file is held alone.
    else if (mode == kDiskFileCreate && ftruncate(fd, 0) != 0)
        status = StatusFromErrno(errno, kDiskFileOpenFailed);
    if (status != kDiskFileOkay)
    {
        ::close(fd);
        return status;
    }
    handle = fd;
    open = true;
    position = 0;
    return kDiskFileOkay;
}

void DiskFile::Close()
{
    if (!open)
        return;
    open = false;
    position = 0;
    ::close(Descriptor(handle));
}

DiskFileStatus DiskFile::Read(void* buffer, uint32_t size)
{
    return Transfer(buffer, size, false);
}

DiskFileStatus DiskFile::Write(const void* buffer, uint32_t size)
{
    return Transfer(const_cast<void*>(buffer), size, true);
}

DiskFileStatus DiskFile::Transfer(void* buffer, uint32_t size, bool write)
{
    if (!open)
        return kDiskFileNotOpen;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < size)
    {
        off_t at = off_t(position + done);
        ssize_t n = write ? pwrite(Descriptor(handle), bytes + done, size - done, at)
                          : pread(Descriptor(handle), bytes + done, size - done, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return StatusFromErrno(errno, kDiskFileShortTransfer);
        if (n == 0)
            return kDiskFileShortTransfer; // the end of the file came first
        done += uint32_t(n);
    }
    position += size;
    return kDiskFileOkay;
}

int64_t DiskFile::GetSize() const
{
    struct stat info;
    if (!open || fstat(Descriptor(handle), &info) != 0)
        return 0;
    return int64_t(info.st_size);
}

void DiskFile::SetSize(int64_t size)
{
    if (open && ftruncate(Descriptor(handle), off_t(size)) != 0)
        return; // as on Windows, a failed resize leaves the file as it was and reports nothing
}

DiskFileStatus DeleteDiskFile(const char* name)
{
    return ::unlink(name) == 0 ? kDiskFileOkay : kDiskFileDeleteFailed;
}

int32_t ListDirectory(const char* directory, LinkedList& list)
{
    // The same limit as the Windows search pattern: the name, "/*.*" and a NUL in 260 bytes.
    constexpr int32_t kPatternRoom = 260;
    if (TextLength(directory) + 4 >= kPatternRoom)
        return 0;
    DIR* dir = opendir(directory);
    if (!dir)
        return 0;
    // Entries are gathered in byte order of their names, then appended in that order.
    LinkedList found;
    while (dirent* item = readdir(dir))
    {
        const char* name = item->d_name;
        if (name[0] == '.' || TextLength(name) > DirectoryEntry::kMaxNameLength)
            continue;
        struct stat info;
        if (fstatat(dirfd(dir), name, &info, 0) != 0 || !S_ISREG(info.st_mode))
            continue;
        DirectoryEntry* entry = new DirectoryEntry(name);
        ListLink* after = found.last;
        while (after && TextLess(name, static_cast<DirectoryEntry*>(after)->name))
            after = after->prev;
        found.InsertAfter(entry, after);
    }
    closedir(dir);
    int32_t count = 0;
    while (ListLink* entry = found.first)
    {
        list.Append(entry);
        ++count;
    }
    return count;
}

} // namespace Vorn
