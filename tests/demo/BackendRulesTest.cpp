// The recording back end's rule checks, each shown to catch what it is there for: every test of
// the demo trusts an empty violation list.
#include "demo/BackendInterface.h"

#include "demo/DemoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace Vorn
{
namespace
{

// The transform passed to every pipeline bind.
const Matrix4 kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

// A drawable of one slot: two triangles over four written vertices.
void MakeQuad(DrawState& state, uint32_t geometryType = kGeometryQuad)
{
    state.BuildPipeline(geometryType, 0, 1, 2);
    GeometryBuffer buffer;
    // Room for four vertices and two triangles; the test stops if the allocation fails.
    ASSERT_TRUE(state.AllocateBuffers(4, 2, &buffer));
    // Writes every byte of the four vertices, 68 bytes each, so the never-written check passes
    // until a case refills a vertex.
    std::memset(buffer.vertexData, 0, 4 * 68);
    // Triangles 0-1-2 and 0-2-3 cover the four vertices.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(buffer.indexData, indices, sizeof indices);
    state.FinishBuffers();
    // Only slot 0 gets counts; slot 1 stays unset for the counts-never-set case.
    state.vertexCount[0] = 4;
    state.indexCount[0] = 6;
    state.firstIndex[0] = 0;
}

void CreateTinyTextures(TextureSet& textures)
{
    const uint8_t texels[8] = {};
    // The same eight zero bytes serve as both texel inputs.
    textures.Create(0, 1, 1, texels, 1, 1, texels);
}

// BeginFrame, body, EndFrame and WaitIdle.
void InFrame(Renderer& renderer, const std::function<void()>& body)
{
    ASSERT_TRUE(renderer.BeginFrame());
    body();
    renderer.EndFrame();
    // WaitIdle after each frame lets the case's drawables be destroyed without a violation.
    renderer.WaitIdle();
}

void BindAndDraw(DrawState& drawState, TextureSet& textures, uint32_t geometryType = kGeometryQuad,
                 bool overlay = false, int32_t slot = 0)
{
    // The pipeline comes first, then the textures: the checker needs a texture bind after the last
    // pipeline bind.
    drawState.BindPipeline(kIdentity);
    textures.Bind();
    drawState.Draw(slot, geometryType, overlay);
}

struct RuleCase
{
    const char* name;
    std::function<void(Renderer&, DrawState&, TextureSet&)> run;
    const char* violation; // text a violation contains; null: none at all
};

TEST(RecordingBackend, EveryRuleIsChecked)
{
    // Each case runs with a fresh session, a quad and textures, and names the violation text it
    // must produce; only the first case must produce none.
    const RuleCase cases[] = {
        {"a well-behaved frame",
         [](Renderer& r, DrawState& d, TextureSet& t) {
             InFrame(r, [&] {
                 r.BeginGpuTimer();
                 BindAndDraw(d, t);
                 // Overlay draws need the overlay pipeline bound.
                 d.BindOverlayPipeline(kIdentity);
                 d.Draw(0, kGeometryQuad, true);
                 r.EndGpuTimer();
             });
         },
         nullptr},
        {"a draw without a texture bind",
         [](Renderer& r, DrawState& d, TextureSet&) {
             InFrame(r, [&] {
                 d.BindPipeline(kIdentity);
                 d.Draw(0, kGeometryQuad, false);
             });
         },
         "not bound since the last pipeline bind"},
        {"textures bound before the pipeline",
         [](Renderer& r, DrawState& d, TextureSet& t) {
             InFrame(r, [&] {
                 // Textures bound before the pipeline count as not bound, the same rule as no bind
                 // at all.
                 t.Bind();
                 d.BindPipeline(kIdentity);
                 d.Draw(0, kGeometryQuad, false);
             });
         },
         "not bound since the last pipeline bind"},
        {"a draw with another drawable's pipeline",
         [](Renderer& r, DrawState& d, TextureSet& t) {
             DrawState other;
             MakeQuad(other);
             InFrame(r, [&] {
                 // Binding other's pipeline leaves d drawing without its own.
                 other.BindPipeline(kIdentity);
                 t.Bind();
                 d.Draw(0, kGeometryQuad, false);
             });
         },
         "without its own pipeline bound"},
        {"an overlay draw with the normal pipeline",
         [](Renderer& r, DrawState& d, TextureSet& t) { InFrame(r, [&] { BindAndDraw(d, t, kGeometryQuad, true); }); },
         "with the normal pipeline bound"},
        {"a call between AllocateBuffers and FinishBuffers",
         [](Renderer&, DrawState&, TextureSet&) {
             DrawState other;
             // Textures are created between this drawable's AllocateBuffers and FinishBuffers.
             other.BuildPipeline(kGeometryQuad, 0, 0, 0);
             GeometryBuffer buffer;
             ASSERT_TRUE(other.AllocateBuffers(4, 2, &buffer));
             TextureSet textures;
             CreateTinyTextures(textures);
             other.FinishBuffers();
         },
         "between AllocateBuffers and FinishBuffers"},
        {"FinishBuffers without AllocateBuffers",
         [](Renderer&, DrawState& d, TextureSet&) { d.FinishBuffers(); }, "without AllocateBuffers"},
        {"a texture set made after Shutdown",
         [](Renderer& r, DrawState&, TextureSet&) {
             // Shutdown comes first, then the creation that must be flagged.
             r.Shutdown();
             TextureSet late;
             CreateTinyTextures(late);
         },
         "after Shutdown"},
        {"a pipeline built after Shutdown",
         [](Renderer& r, DrawState&, TextureSet&) {
             r.Shutdown();
             DrawState late;
             late.BuildPipeline(kGeometryQuad, 0, 0, 0);
         },
         "after Shutdown"},
        {"two frames open at once",
         [](Renderer& r, DrawState&, TextureSet&) {
             // The second BeginFrame's result is discarded; only its violation matters.
             ASSERT_TRUE(r.BeginFrame());
             (void)r.BeginFrame();
         },
         "inside an open frame"},
        {"a frame ended twice",
         [](Renderer& r, DrawState&, TextureSet&) {
             InFrame(r, [] {});
             // InFrame has already ended the frame.
             r.EndFrame();
         },
         "without an open frame"},
        {"a draw outside a frame", [](Renderer&, DrawState& d, TextureSet& t) { BindAndDraw(d, t); },
         "outside a frame"},
        {"a drawable destroyed without waiting for the GPU",
         [](Renderer& r, DrawState&, TextureSet&) {
             auto other = std::make_unique<DrawState>();
             // other is destroyed after EndFrame with no WaitIdle in between.
             MakeQuad(*other);
             ASSERT_TRUE(r.BeginFrame());
             r.EndFrame();
             other.reset();
         },
         "without WaitIdle"},
        {"a texture set destroyed while its upload may run",
         [](Renderer& r, DrawState&, TextureSet&) {
             // An upload is started and its texture set is destroyed before any WaitIdle.
             r.BeginResourceUploads();
             auto textures = std::make_unique<TextureSet>();
             CreateTinyTextures(*textures);
             textures.reset();
         },
         "without WaitIdle"},
        {"indices past the vertices given",
         [](Renderer& r, DrawState& d, TextureSet& t) {
             // Nine indices, where only six were written.
             d.indexCount[0] = 9;
             InFrame(r, [&] { BindAndDraw(d, t); });
         },
         "outside the 6 given"},
        {"a vertex never written",
         [](Renderer& r, DrawState& d, TextureSet& t) {
             // Fills vertex 2's 68 bytes with the unwritten marker.
             std::memset(d.vertices.data() + 2 * 68, DrawState::kUnwrittenByte, 68);
             InFrame(r, [&] { BindAndDraw(d, t); });
         },
         "vertex 2 never written"},
        {"'RECT' geometry without fill rectangles",
         [](Renderer& r, DrawState& d, TextureSet& t) { InFrame(r, [&] { BindAndDraw(d, t, kGeometryRect); }); },
         "without fill rectangle support"},
        {"a slot whose counts were never set",
         [](Renderer& r, DrawState& d, TextureSet& t) { InFrame(r, [&] { BindAndDraw(d, t, kGeometryQuad, false, 1); }); },
         "counts never set"},
    };
    for (const RuleCase& c : cases)
    {
        // Labels any failure with the case name.
        SCOPED_TRACE(c.name);
        RecordingSession session;
        {
            DrawState drawState;
            TextureSet textures;
            CreateTinyTextures(textures);
            MakeQuad(drawState);
            // Setup alone must produce no violation.
            ASSERT_TRUE(session.renderer.violations.empty());
            c.run(session.renderer, drawState, textures);
            // Cleared before drawState and textures are destroyed at the closing brace, so cases
            // that leave a frame open or the GPU busy don't add destruction violations to the list
            // checked below.
            session.renderer.gpuBusy = false;
            session.renderer.frameOpen = false;
        }
        const std::vector<std::string>& violations = session.renderer.violations;
        if (c.violation == nullptr)
        {
            // gtest streams the message only on failure, so front() is read only from a non-empty
            // list.
            EXPECT_TRUE(violations.empty()) << violations.front();
        }
        else
        {
            bool found = false;
            for (const std::string& v : violations)
                found |= v.find(c.violation) != std::string::npos;
            EXPECT_TRUE(found) << (violations.empty() ? "no violation" : violations.front());
        }
    }
}

TEST(RecordingBackend, TimerAndFrameCounter)
{
    RecordingSession session;
    // The timer returns 0 for the first three frames, then the value set here.
    session.renderer.gpuTimeMicroseconds = 1234;
    for (uint64_t frame = 0; frame < 6; ++frame)
    {
        EXPECT_EQ(session.renderer.frameCounter, frame);
        ASSERT_TRUE(session.renderer.BeginFrame());
        // Timer slots cycle through 0 to 3 with the frame counter.
        EXPECT_EQ(session.renderer.BeginGpuTimer(), int32_t(frame & 3));
        EXPECT_EQ(session.renderer.EndGpuTimer(), frame < 3 ? 0 : 1234);
        session.renderer.EndFrame();
    }
    // Balanced frames and timers produce no violation.
    EXPECT_TRUE(session.renderer.violations.empty());
}

} // namespace
} // namespace Vorn
