#pragma once
// The viewer data the scene tests read, and a working folder per test.
//
// The data folder holds Fonts/ (the eighteen font files under their fixed names) and Albums/.
// Until the viewer data script's output is used, the tests make their own once per build folder:
// real Debian fonts converted by the font converter, two colour emoji fonts and a CJK font built
// in memory, and albums compiled by vorn-compile's driver from the pictures in samples/. Every
// expectation the tests draw from the data is computed from the files (or, for our own emoji
// font, from the plan it was built from), so the same tests run on the real data.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Vorn
{

// The folder the scene tests read: $VORN_VIEWER_DATA when it is set (for example build/viewer,
// the output of tools/make-viewer-data.sh), else our own data, made on first use.
std::filesystem::path SceneDataFolder();
// True when SceneDataFolder() is our own data.
bool UsingOwnSceneData();

// Our own emoji font: the code points in the ranges the chart scans, in ascending order, and
// whether each has colour layers.
struct EmojiPlanEntry
{
    uint32_t code;
    bool layered;
};
const std::vector<EmojiPlanEntry>& OwnEmojiPlan();

// A working folder of the test's own: Fonts and Albums link to the data folder, "story.txt"
// holds story (none when story is null). It is the working directory while the object lives.
class SceneWorkFolder
{
public:
    explicit SceneWorkFolder(const std::string* story = nullptr);
    ~SceneWorkFolder();
    SceneWorkFolder(const SceneWorkFolder&) = delete;
    SceneWorkFolder& operator=(const SceneWorkFolder&) = delete;

    const std::filesystem::path& Path() const { return folder_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

// Bytes of a file, empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

} // namespace Vorn
