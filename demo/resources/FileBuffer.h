#pragma once
// A file's bytes in one 64-byte aligned allocation. The contents are never copied or moved while
// a resource holds them, so records read in place (font blocks, album headers, picture records)
// stay valid as long as the buffer lives. A buffer read into again reuses its allocation when it
// is large enough, so a run of loads through one buffer touches fresh memory only for a file
// larger than any before it.
#include <cstdint>

namespace Vorn
{

struct FileBuffer
{
    void* allocation = nullptr; // the allocated block (capacity bytes), freed by the destructor
    uint8_t* data = nullptr;    // the contents: the allocation itself, which is 64-byte aligned
    int64_t size = 0;           // bytes held: the file size after ReadWholeFile
    int64_t capacity = 0;       // bytes allocated

    FileBuffer() = default;
    ~FileBuffer();
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    // Makes room for bytes (at least 0) and empties the buffer: the allocation is kept when it
    // holds bytes, else replaced by one of max(bytes, twice the old capacity), or of exactly
    // bytes when that larger one cannot be had. False, with the buffer freed, when memory runs
    // out.
    [[nodiscard]] bool Reserve(int64_t bytes);
    // Frees the contents; the buffer is empty afterwards.
    void Free();
};

// Largest file the viewer reads: a file is read with one 32-bit count.
constexpr int64_t kMaxViewerFileSize = 0x7FFFFFFF;

// Reads the file at path whole into file (emptied first, its allocation reused when large
// enough). False when the file cannot be opened, is larger than kMaxViewerFileSize, cannot be
// allocated or cannot be read whole; the failure has then been reported (ReportLoadFailure) and
// file is empty. An empty file reads as size 0.
[[nodiscard]] bool ReadWholeFile(FileBuffer& file, const char* path);

// Copies the first bytes of from (at most its size) into out, emptied first, in an allocation
// of exactly that many bytes. False when memory runs out; out is then empty.
[[nodiscard]] bool CopyFileStart(FileBuffer& out, const FileBuffer& from, int64_t bytes);

// True when the file at path holds exactly the bytes of file from offset start to its end
// (and nothing after them), read in pieces; false when it differs or cannot be read.
[[nodiscard]] bool FileEndEquals(const char* path, const FileBuffer& file, int64_t start);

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
