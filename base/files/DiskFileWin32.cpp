// Files and directory listing on the Win32 file functions of kernel32.
#include "base/files/DirectoryList.h"
#include "base/files/DiskFile.h"

#include "base/text/Text.h"

#include <windows.h>

namespace Vorn
{

namespace
{

// The status for GetLastError after a failed call, or the operation's default.
DiskFileStatus StatusFromLastError(DiskFileStatus fallback)
{
    // Each caller reads this right after its failed call, before any other call can change the
    // thread's last error.
    switch (GetLastError())
    {
    case ERROR_ACCESS_DENIED:
        return kDiskFileAccessDenied;
    case ERROR_WRITE_PROTECT:
        return kDiskFileWriteProtected;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return kDiskFileDiskFull;
    default:
        return fallback;
    }
}

inline HANDLE Handle(intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

DiskFileStatus DiskFile::Open(const char* name, DiskFileMode mode)
{
    if (open)
        return kDiskFileOpenFailed;
    DWORD access = mode == kDiskFileRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = mode == kDiskFileCreate ? CREATE_ALWAYS : OPEN_EXISTING;
    // Sharing only FILE_SHARE_READ lets several readers hold the file together, while a writer's
    // open fails when any other handle has the file, and a reader's open fails while a writer
    // holds it; CREATE_ALWAYS truncates an existing file.
    HANDLE h = CreateFileA(name, access, FILE_SHARE_READ, nullptr, disposition,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return StatusFromLastError(kDiskFileOpenFailed);
    handle = reinterpret_cast<intptr_t>(h);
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
    CloseHandle(Handle(handle));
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
    LARGE_INTEGER at;
    at.QuadPart = position;
    DWORD done = 0;
    if (!SetFilePointerEx(Handle(handle), at, nullptr, FILE_BEGIN))
        return StatusFromLastError(kDiskFileShortTransfer);
    BOOL ok = write ? WriteFile(Handle(handle), buffer, size, &done, nullptr)
                    : ReadFile(Handle(handle), buffer, size, &done, nullptr);
    if (!ok)
        return StatusFromLastError(kDiskFileShortTransfer);
    // A call that succeeds with fewer bytes leaves no error of its own to map.
    if (done != size)
        return kDiskFileShortTransfer;
    position += size;
    return kDiskFileOkay;
}

int64_t DiskFile::GetSize() const
{
    LARGE_INTEGER size;
    if (!open || !GetFileSizeEx(Handle(handle), &size))
        return 0;
    return size.QuadPart;
}

void DiskFile::SetSize(int64_t size)
{
    if (!open)
        return;
    LARGE_INTEGER at;
    at.QuadPart = size;
    // This moves the system's file pointer, not the kept position, and because each transfer seeks
    // first, the next Read or Write is unaffected; a failed SetFilePointerEx or SetEndOfFile
    // reports nothing.
    if (SetFilePointerEx(Handle(handle), at, nullptr, FILE_BEGIN))
        SetEndOfFile(Handle(handle));
}

DiskFileStatus DeleteDiskFile(const char* name)
{
    return DeleteFileA(name) ? kDiskFileOkay : kDiskFileDeleteFailed;
}

int32_t ListDirectory(const char* directory, LinkedList& list)
{
    // The pattern must hold the whole name: a cut one would search another directory.
    char pattern[MAX_PATH];
    int32_t length = TextLength(directory);
    // The pattern needs length + 4 characters and a NUL: a 255-byte name gives exactly 260 bytes
    // and fits, while a 256-byte name is refused.
    if (length + 4 >= MAX_PATH)
        return 0;
    CopyText(directory, pattern);
    CopyText("/*.*", pattern + length);
    WIN32_FIND_DATAA item;
    // FindFirstFileA already fills item with the first match, which is why the loop is a do-while
    // that handles it before asking for the next.
    HANDLE search = FindFirstFileA(pattern, &item);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    constexpr DWORD kSkipped = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
    int32_t count = 0;
    do
    {
        // A continue inside a do-while jumps to the condition, so FindNextFileA still advances
        // past a skipped entry.
        if ((item.dwFileAttributes & kSkipped) != 0 ||
            TextLength(item.cFileName) > DirectoryEntry::kMaxNameLength)
            continue;
        list.Append(new DirectoryEntry(item.cFileName));
        ++count;
    } while (FindNextFileA(search, &item));
    // Once FindNextFileA fails, at the end of the listing or on an error, the search handle is
    // closed, and the count covers only the entries appended.
    FindClose(search);
    return count;
}

} // namespace Vorn
