/*
 * Exercises ListDirectory and DiskFile on a real temporary directory that each test creates and
 * removes. ListDirectory is checked to append regular files and a symbolic link to one, in byte
 * order, after entries already in the list, leaving out other kinds and overlong names. DiskFile
 * is checked for its three open modes, shared reading against a lone writer, seeking from start,
 * position and end, short transfers that keep the position, zero padding to an alignment, and the
 * status or zero each call gives once closed.
 */
#include "base/files/DirectoryList.h"
#include "base/files/DiskFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Vorn
{
namespace
{

// A fresh temporary directory, removed with its contents at the end of the test.
class TempDirectory
{
public:
    TempDirectory()
    {
        std::error_code error;
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern is copied into a writable
        // NUL-terminated buffer; on failure path stays empty and the destructor skips removal.
        std::string pattern = std::filesystem::temp_directory_path(error).string() + "/vorn-files-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        path = mkdtemp(buffer.data()) ? buffer.data() : "";
    }
    ~TempDirectory()
    {
        // The error_code overloads report failures through error instead of throwing, so cleanup
        // in the destructor cannot throw.
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }
    // Joins a name onto the directory, so dir / "sub/inner" names a file inside the subdirectory.
    std::string operator/(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

// Creates or truncates the file at path and writes bytes as text; an empty string gives an empty
// file.
void WriteFile(const std::string& path, const std::string& bytes)
{
    DiskFile file;
    ASSERT_EQ(file.Open(path.c_str(), kDiskFileCreate), kDiskFileOkay) << path;
    ASSERT_EQ(file.WriteText(bytes.c_str()), kDiskFileOkay);
}

// Each link is cast to DirectoryEntry, so the list passed must hold only such entries.
std::vector<std::string> Names(const LinkedList& list)
{
    std::vector<std::string> names;
    for (ListLink* link = list.first; link; link = link->next)
        names.push_back(static_cast<DirectoryEntry*>(link)->name);
    return names;
}

TEST(DirectoryList, RegularFilesInByteOrder)
{
    TempDirectory dir;
    ASSERT_FALSE(dir.path.empty());
    std::string longest(127, 'x');
    std::string tooLong(128, 'y');
    // The dot file is written beside the visible ones so that its absence from the listing is
    // checked.
    for (const char* name : {"b.txt", "a.bin", "C", ".hidden"})
        WriteFile(dir / name, "data");
    WriteFile(dir / longest, "");
    WriteFile(dir / tooLong, "");
    // A subdirectory, a FIFO and a symbolic link to a.bin add entries of other kinds; of these
    // only the link appears in the result.
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    WriteFile(dir / "sub/inner", "x");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("a.bin", (dir / "link").c_str()), 0);

    LinkedList list;
    list.Append(new DirectoryEntry("kept"));
    // The return value counts only the five entries added; the entry already in the list stays in
    // front of them.
    EXPECT_EQ(ListDirectory(dir.path.c_str(), list), 5);
    // The 128-byte name is left out rather than cut to a name that is not a file here.
    std::vector<std::string> expected = {"kept", "C", "a.bin", "b.txt", "link", longest};
    // Byte order puts uppercase C (0x43) before a.bin (0x61), and link before the run of x
    // characters.
    EXPECT_EQ(Names(list), expected);

    LinkedList none;
    // A missing directory, a regular file and a 300-character name that was never created all
    // return 0 and add nothing.
    EXPECT_EQ(ListDirectory((dir / "missing").c_str(), none), 0);
    EXPECT_EQ(ListDirectory((dir / "a.bin").c_str(), none), 0);
    std::string deep = dir.path + "/" + std::string(300, 'd');
    EXPECT_EQ(ListDirectory(deep.c_str(), none), 0);
    EXPECT_EQ(none.first, nullptr);

    // The constructor keeps only the first 127 bytes of a longer name.
    DirectoryEntry cut(tooLong.c_str());
    EXPECT_EQ(std::string(cut.name), tooLong.substr(0, 127));
}

TEST(DiskFile, OpenModes)
{
    TempDirectory dir;
    std::string path = dir / "file";
    DiskFile file;
    // Read and update do not create a missing file, so both fail and leave the object closed.
    EXPECT_EQ(file.Open(path.c_str(), kDiskFileRead), kDiskFileOpenFailed);
    EXPECT_EQ(file.Open(path.c_str(), kDiskFileUpdate), kDiskFileOpenFailed);
    EXPECT_FALSE(file.IsOpen());
    ASSERT_EQ(file.Open(path.c_str(), kDiskFileCreate), kDiskFileOkay);
    // A second Open on an open object fails and leaves the first file open.
    EXPECT_EQ(file.Open((dir / "other").c_str(), kDiskFileCreate), kDiskFileOpenFailed);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.WriteText("hello"), kDiskFileOkay);
    file.Close();
    // Once closed, the position reads as 0.
    EXPECT_EQ(file.GetPosition(), 0);

    // Update keeps the content; create truncates it.
    ASSERT_EQ(file.Open(path.c_str(), kDiskFileUpdate), kDiskFileOkay);
    EXPECT_EQ(file.GetSize(), 5);
    // Origin 2 counts back from the end, so offset 0 lands at 5 and the write appends.
    EXPECT_EQ(file.Seek(0, 2), 5);
    EXPECT_EQ(file.WriteText("!"), kDiskFileOkay);
    file.Close();
    ASSERT_EQ(file.Open(path.c_str(), kDiskFileRead), kDiskFileOkay);
    char text[7] = {};
    EXPECT_EQ(file.Read(text, 6), kDiskFileOkay);
    EXPECT_STREQ(text, "hello!");
    file.Close();
    ASSERT_EQ(file.Open(path.c_str(), kDiskFileCreate), kDiskFileOkay);
    EXPECT_EQ(file.GetSize(), 0);
    file.Close();

    // Directories and FIFOs are not files to open; a FIFO must not block the call.
    EXPECT_EQ(file.Open(dir.path.c_str(), kDiskFileRead), kDiskFileAccessDenied);
    EXPECT_EQ(file.Open(dir.path.c_str(), kDiskFileUpdate), kDiskFileAccessDenied);
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    // Unlike a directory, which gives kDiskFileAccessDenied, a FIFO gives kDiskFileOpenFailed in
    // both modes.
    EXPECT_EQ(file.Open((dir / "pipe").c_str(), kDiskFileRead), kDiskFileOpenFailed);
    EXPECT_EQ(file.Open((dir / "pipe").c_str(), kDiskFileUpdate), kDiskFileOpenFailed);
    EXPECT_FALSE(file.IsOpen());

    EXPECT_EQ(DeleteDiskFile(path.c_str()), kDiskFileOkay);
    // The second delete fails because the file is already gone.
    EXPECT_EQ(DeleteDiskFile(path.c_str()), kDiskFileDeleteFailed);
}

TEST(DiskFile, ReadersShareWritersHoldAlone)
{
    TempDirectory dir;
    std::string path = dir / "shared";
    WriteFile(path, "abc");
    DiskFile first, second, writer;
    ASSERT_EQ(first.Open(path.c_str(), kDiskFileRead), kDiskFileOkay);
    EXPECT_EQ(second.Open(path.c_str(), kDiskFileRead), kDiskFileOkay);
    // While any reader holds the file, neither update nor create can open it.
    EXPECT_EQ(writer.Open(path.c_str(), kDiskFileUpdate), kDiskFileOpenFailed);
    EXPECT_EQ(writer.Open(path.c_str(), kDiskFileCreate), kDiskFileOpenFailed);
    first.Close();
    second.Close();
    // A refused create must not have truncated the file.
    ASSERT_EQ(writer.Open(path.c_str(), kDiskFileUpdate), kDiskFileOkay);
    EXPECT_EQ(writer.GetSize(), 3);
    // The reverse holds too: a reader is refused while the writer has the file open.
    EXPECT_EQ(first.Open(path.c_str(), kDiskFileRead), kDiskFileOpenFailed);
}

TEST(DiskFile, TransfersAndPositions)
{
    TempDirectory dir;
    std::string path = dir / "data";
    DiskFile file;
    ASSERT_EQ(file.Open(path.c_str(), kDiskFileCreate), kDiskFileOkay);
    std::vector<uint8_t> bytes(100);
    // Byte i holds i + 1, so a value read tells its offset: 96 at 95, 61 at 60.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    ASSERT_EQ(file.Write(bytes.data(), 100), kDiskFileOkay);
    EXPECT_EQ(file.GetPosition(), 100);
    EXPECT_EQ(file.GetSize(), 100);

    uint8_t buffer[16];
    EXPECT_EQ(file.Seek(95, 0), 95);
    // Ten bytes from 95 run past the end at 100: the read reports a short transfer and the
    // position stays at 95.
    EXPECT_EQ(file.Read(buffer, 10), kDiskFileShortTransfer);
    EXPECT_EQ(file.GetPosition(), 95);
    EXPECT_EQ(file.Read(buffer, 5), kDiskFileOkay);
    EXPECT_EQ(file.GetPosition(), 100);
    EXPECT_EQ(buffer[0], 96);
    EXPECT_EQ(file.Read(buffer, 1), kDiskFileShortTransfer);

    // Origin 2 subtracts the offset from the size (100 - 10 = 90), the unknown origin 7 leaves the
    // position where it was, and origin 1 adds to it (90 - 30 = 60).
    EXPECT_EQ(file.Seek(10, 2), 90);
    EXPECT_EQ(file.Seek(5, 7), 90);
    EXPECT_EQ(file.Seek(-30, 1), 60);
    EXPECT_EQ(file.Read(buffer, 2), kDiskFileOkay);
    EXPECT_EQ(buffer[0], 61);

    // Padding: 12 zero bytes from 20 to 32, nothing at 32.
    EXPECT_EQ(file.Seek(20, 0), 20);
    EXPECT_EQ(file.PadToAlignment(16), kDiskFileOkay);
    EXPECT_EQ(file.GetPosition(), 32);
    // Already on a multiple of 16, padding writes nothing.
    EXPECT_EQ(file.PadToAlignment(16), kDiskFileOkay);
    EXPECT_EQ(file.GetPosition(), 32);
    EXPECT_EQ(file.Seek(19, 0), 19);
    // Reading 14 bytes from 19 spans the padding: byte 19 still holds 20, bytes 20 to 31 are zero,
    // byte 32 holds 33.
    EXPECT_EQ(file.Read(buffer, 14), kDiskFileOkay);
    EXPECT_EQ(buffer[0], 20);
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[13], 33);

    // Writing past the end grows the file; SetSize leaves the position alone.
    EXPECT_EQ(file.Seek(150, 0), 150);
    EXPECT_EQ(file.WriteText("end"), kDiskFileOkay);
    EXPECT_EQ(file.GetSize(), 153);
    // Shrinking to 40 leaves the position at 153, past the end; an empty WriteText then succeeds
    // without moving it.
    file.SetSize(40);
    EXPECT_EQ(file.GetSize(), 40);
    EXPECT_EQ(file.GetPosition(), 153);
    EXPECT_EQ(file.WriteText(""), kDiskFileOkay);
    EXPECT_EQ(file.GetPosition(), 153);
    file.Close();

    // A file opened for reading refuses writes with the transfer status, and WriteText
    // passes that status on.
    ASSERT_EQ(file.Open(path.c_str(), kDiskFileRead), kDiskFileOkay);
    // The refused write leaves the position at 0.
    EXPECT_EQ(file.WriteText("x"), kDiskFileShortTransfer);
    EXPECT_EQ(file.GetPosition(), 0);
    file.Close();

    // Closed: every operation says so or does nothing.
    EXPECT_EQ(file.Read(buffer, 1), kDiskFileNotOpen);
    EXPECT_EQ(file.Write(buffer, 1), kDiskFileNotOpen);
    EXPECT_EQ(file.WriteText("x"), kDiskFileNotOpen);
    EXPECT_EQ(file.PadToAlignment(8), kDiskFileNotOpen);
    // Closed, GetSize and Seek return 0, and SetSize and a second Close have nothing to report.
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.Seek(5, 0), 0);
    file.SetSize(0);
    file.Close();
}

} // namespace
} // namespace Vorn
