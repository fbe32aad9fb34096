#pragma once
// A whole file read into one 64-byte aligned allocation. The contents are never copied or moved,
// so records read in place (font blocks, album headers, picture records) stay valid as long as
// the buffer lives.
#include <cstdint>

namespace Vorn
{

struct FileBuffer
{
    void* allocation = nullptr; // the allocated block (size + 63 bytes), freed by the destructor
    uint8_t* data = nullptr;    // the first 64-byte aligned address in allocation: the contents
    int64_t size = 0;           // file size in bytes

    FileBuffer() = default;
    ~FileBuffer();
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    // Frees the contents; the buffer is empty afterwards.
    void Free();
};

// Largest file the viewer reads: a file is read with one 32-bit count.
constexpr int64_t kMaxViewerFileSize = 0x7FFFFFFF;

// Reads the file at path whole into file (emptied first). False when the file cannot be opened,
// is larger than kMaxViewerFileSize, cannot be allocated or cannot be read whole; the failure
// has then been reported (ReportLoadFailure) and file is empty. An empty file reads as size 0.
[[nodiscard]] bool ReadWholeFile(FileBuffer& file, const char* path);

// Writes prefix then name into out (256 bytes), cutting the name after maxNameLength
// characters; always NUL-terminated.
void BuildDataPath(char out[256], const char* prefix, const char* name, int32_t maxNameLength);

// Reports that path could not be used: one line "vorn-demo: cannot load <path>: <reason>" on
// standard error, also kept as the last load failure.
void ReportLoadFailure(const char* path, const char* reason);

// The text of the last ReportLoadFailure ("" when none); ClearLoadFailure empties it.
const char* GetLastLoadFailure();
void ClearLoadFailure();

} // namespace Vorn
