/*
 * Provides the shared test helpers. ScratchDirectory makes a working directory unique to the
 * process and the instance, and restores the previous one on destruction. RecordingSession
 * installs its Renderer as gRenderer for its own lifetime. BuildTestFont builds in-memory fonts
 * whose glyphs are rectangles sized by TestAdvance, and LoadTestFont writes such a font under
 * Fonts/ before a FontResource opens it by name.
 */
#include "DemoTestSupport.h"

#include "support/FontBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace Vorn
{

ScratchDirectory::ScratchDirectory()
{
    // Counts instances within this process, so together with the process id each directory gets
    // its own name.
    static int counter = 0;
    previous_ = std::filesystem::current_path();
    folder_ = std::filesystem::temp_directory_path() /
              ("vorn-demo-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Clears anything left under the same name before the subfolders are made.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "Fonts");
    std::filesystem::create_directories(folder_ / "Albums");
    // Switches the working directory last, so relative paths such as Fonts/ resolve inside the
    // folder; the destructor restores previous_ before removing the folder.
    std::filesystem::current_path(folder_);
}

ScratchDirectory::~ScratchDirectory()
{
    std::filesystem::current_path(previous_);
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
}

void ScratchDirectory::Write(const std::string& path, const std::vector<uint8_t>& bytes) const
{
    std::ofstream file(folder_ / path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // ASSERT in a void helper returns only from this helper, and the calling test goes on.
    ASSERT_TRUE(file.good()) << path;
}

void ScratchDirectory::WriteText(const std::string& path, const std::string& text) const
{
    Write(path, std::vector<uint8_t>(text.begin(), text.end()));
}

RecordingSession::RecordingSession(int32_t width, int32_t height, bool fillRectangles) : renderer(width, height)
{
    // Drawables made during the session find the renderer through gRenderer.
    gRenderer = &renderer;
    EXPECT_TRUE(renderer.Init(nullptr, nullptr));
    // Set after Init, so the value passed here is the one in effect.
    renderer.fillRectangleSupported = fillRectangles;
}

RecordingSession::~RecordingSession()
{
    gRenderer = nullptr;
}

void RecordingSession::BeginFrame()
{
    ASSERT_TRUE(renderer.BeginFrame());
}

void RecordingSession::EndFrame()
{
    renderer.EndFrame();
    // Waiting here lets a test read the recorded calls and destroy drawables right after the
    // frame.
    renderer.WaitIdle();
}

double TestAdvance(uint32_t code)
{
    // Example: 'a' (97) gives (6 + 97 % 4) / 16 = 7/16 em, which is 7 units at size 16.
    return code == ' ' ? 0.25 : double(6 + code % 4) / 16.0;
}

std::vector<uint8_t> BuildTestFont(const std::string& codes, const TestFontOptions& options)
{
    FontBuilder builder;
    for (char c : codes)
    {
        // Going through uint8_t keeps characters above 127 from sign-extending into huge code
        // points.
        const uint32_t code = uint8_t(c);
        const float advance = float(TestAdvance(code));
        // A space gets an empty outline. Any other character gets a rectangle inset 1/16 from both
        // sides of its advance; for example, 'a' spans 1/16 to 6/16.
        const int32_t glyph =
            code == ' ' ? builder.AddGlyph({}, advance)
                        : builder.AddGlyph(FontBuilder::Rectangle(0.0625f, 0.0f, advance - 0.0625f, kTestGlyphHeight),
                                           advance);
        builder.Map(code, glyph);
    }
    if (options.capHeightChunk)
        builder.AddChunk(kChunkCapHeight, {options.capHeight});
    builder.SetFloatCurveTexels(options.floatTexels);
    builder.SetCompressed(options.compressed);
    return builder.Build();
}

FontResource* LoadTestFont(const ScratchDirectory& folder, const std::string& name, const std::string& codes,
                           const TestFontOptions& options)
{
    folder.Write("Fonts/" + name, BuildTestFont(codes, options));
    // The resource is constructed from the bare name, while the bytes were written under Fonts/.
    return new FontResource(name.c_str());
}

} // namespace Vorn
