#pragma once
// Shared pieces of the demo tests: a working directory of the test's own (the viewer reads
// "Fonts/", "Albums/" and "story.txt" relative to it), the recording back end set up as the
// program's Renderer, and small compiled fonts built in memory.
#include "demo/BackendInterface.h"
#include "demo/resources/FontResource.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Vorn
{

// Makes a fresh folder with Fonts/ and Albums/ and makes it the working directory; the
// destructor goes back and removes it.
class ScratchDirectory
{
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Writes bytes to path (relative to the folder).
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) const;
    void WriteText(const std::string& path, const std::string& text) const;

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

// A recording Renderer of width x height as gRenderer, initialised; gRenderer is null again
// after the session. Drawables must die inside the session.
class RecordingSession
{
public:
    explicit RecordingSession(int32_t width = 1920, int32_t height = 1080, bool fillRectangles = false);
    ~RecordingSession();
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

    // Opens a frame (BeginFrame) and closes it; WaitIdle before anything is destroyed.
    void BeginFrame();
    void EndFrame();

    Renderer renderer;
};

struct TestFontOptions
{
    bool capHeightChunk = true;
    float capHeight = 0.7f;
    bool floatTexels = false;
    bool compressed = false;
};

// Advance of a code point in the test fonts, em units: (6 + code % 4) / 16, and 1/4 for a space.
double TestAdvance(uint32_t code);
// Height of every outline of the test fonts, em units (the top of 'H').
constexpr float kTestGlyphHeight = 0.75f;

// A font mapping each character of codes (ASCII) to a rectangle from x = 1/16 to
// advance - 1/16 and y = 0 to kTestGlyphHeight; a space maps to a glyph without outline.
std::vector<uint8_t> BuildTestFont(const std::string& codes, const TestFontOptions& options = {});

// Writes the font as Fonts/<name> and loads it (refCount 1; release it).
FontResource* LoadTestFont(const ScratchDirectory& folder, const std::string& name, const std::string& codes,
                           const TestFontOptions& options = {});

} // namespace Vorn
