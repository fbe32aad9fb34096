/*
 * Implements a back end that does no GPU work: it records each Renderer, DrawState and TextureSet
 * call and checks the call order the real back ends need. Every broken rule is stored as a
 * violation text, and execution goes on. DrawState and TextureSet reach their renderer through
 * gRenderer; with none set they return early and count themselves in gUnrecordedBackendCalls. The
 * renderer tracks lifecycle flags, the bound pipeline, whether textures were bound since it, live
 * object counts and the draw state open for writing. Draw then checks each slot's counts against
 * the bytes actually written.
 */
#include "tests/support/RecordingBackend.h"

#include <cstring>

namespace Vorn
{

Renderer* gRenderer = nullptr;
int32_t gUnrecordedBackendCalls = 0;

namespace
{

// One vertex is 68 bytes, matching GlyphVertex, and one triangle is three 16-bit indices, or 6
// bytes.
constexpr uint32_t kVertexBytes = 68;
constexpr uint32_t kTriangleBytes = 6;
// Draws of this geometry count vertices from firstIndex instead of reading indices.
constexpr uint32_t kRectGeometry = 'RECT';

// Serials are shared by draw states and texture sets and start at 1. This lets 0 mean no object in
// boundPipeline, writingDrawState and Describe.
uint32_t gNextSerial = 1;

const char* CallName(BackendCall call)
{
    switch (call)
    {
    case BackendCall::RendererInit: return "Renderer::Init";
    case BackendCall::BeginResourceUploads: return "Renderer::BeginResourceUploads";
    case BackendCall::BeginFrame: return "Renderer::BeginFrame";
    case BackendCall::BeginGpuTimer: return "Renderer::BeginGpuTimer";
    case BackendCall::EndGpuTimer: return "Renderer::EndGpuTimer";
    case BackendCall::EndFrame: return "Renderer::EndFrame";
    case BackendCall::WaitIdle: return "Renderer::WaitIdle";
    case BackendCall::Shutdown: return "Renderer::Shutdown";
    case BackendCall::BuildPipeline: return "DrawState::BuildPipeline";
    case BackendCall::AllocateBuffers: return "DrawState::AllocateBuffers";
    case BackendCall::FinishBuffers: return "DrawState::FinishBuffers";
    case BackendCall::BindPipeline: return "DrawState::BindPipeline";
    case BackendCall::BindOverlayPipeline: return "DrawState::BindOverlayPipeline";
    case BackendCall::Draw: return "DrawState::Draw";
    case BackendCall::DestroyDrawState: return "DrawState::~DrawState";
    case BackendCall::CreateTextures: return "TextureSet::Create";
    case BackendCall::BindTextures: return "TextureSet::Bind";
    case BackendCall::DestroyTextureSet: return "TextureSet::~TextureSet";
    }
    return "?";
}

std::string Describe(BackendCall call, uint32_t object)
{
    std::string text = CallName(call);
    // Renderer calls record object 0, so their descriptions carry no number.
    if (object != 0)
        text += " #" + std::to_string(object);
    return text;
}

// The renderer that records a DrawState or TextureSet call, or null (counted) without one.
Renderer* Recorder()
{
    if (gRenderer == nullptr)
        ++gUnrecordedBackendCalls;
    return gRenderer;
}

uint16_t ReadIndex(const std::vector<uint8_t>& indices, size_t index)
{
    uint16_t value;
    // memcpy reads a native-endian 16-bit index without needing the byte vector to be aligned.
    // Draw checks the range before calling this.
    std::memcpy(&value, indices.data() + index * 2, 2);
    return value;
}

// A vertex counts as unwritten only if all 68 bytes still hold the fill byte AllocateBuffers
// wrote.
bool VertexUnwritten(const std::vector<uint8_t>& vertices, uint32_t vertex)
{
    const uint8_t* bytes = vertices.data() + size_t(vertex) * kVertexBytes;
    for (uint32_t i = 0; i < kVertexBytes; ++i)
    {
        if (bytes[i] != DrawState::kUnwrittenByte)
            return false;
    }
    return true;
}

} // namespace

// Fill rectangles start unsupported, so any 'RECT' draw is a violation unless a test turns support
// on.
Renderer::Renderer(int32_t width, int32_t height)
    : width(width), height(height), deviceName(""), fillRectangleSupported(false), frameCounter(0)
{
}

Renderer::~Renderer()
{
    if (liveDrawStates != 0 || liveTextureSets != 0)
        Violation("Renderer destroyed with " + std::to_string(liveDrawStates) + " draw states and " +
                  std::to_string(liveTextureSets) + " texture sets alive");
}

// The call is recorded even when it fails. initResult lets a test make Init fail, and a second
// Init is flagged but still goes on.
bool Renderer::Init(void*, void*)
{
    Record(BackendCall::RendererInit, 0);
    if (initialised)
        Violation("Renderer::Init called twice");
    if (!initResult)
        return false;
    initialised = true;
    deviceName = "Recording back end";
    return true;
}

void Renderer::BeginResourceUploads()
{
    Record(BackendCall::BeginResourceUploads, 0);
    CheckCreation("BeginResourceUploads");
    // The uploads that follow run on the GPU like a frame does.
    gpuBusy = true;
}

bool Renderer::BeginFrame()
{
    Record(BackendCall::BeginFrame, 0);
    if (!initialised || shutDown)
        Violation("BeginFrame without an initialised Renderer");
    if (frameOpen)
        Violation("BeginFrame inside an open frame");
    if (!beginFrameResult)
        return false;
    frameOpen = true;
    // Bindings do not carry across frames: each frame must bind a pipeline and textures again
    // before drawing.
    boundPipeline = 0;
    texturesBoundSincePipeline = false;
    return true;
}

int32_t Renderer::BeginGpuTimer()
{
    Record(BackendCall::BeginGpuTimer, 0);
    if (!frameOpen)
        Violation("BeginGpuTimer outside a frame");
    if (timerOpen)
        Violation("BeginGpuTimer while the timer runs");
    timerOpen = true;
    // Returns a slot that cycles through 0 to 3 with the frame count; frame 5, for example, gives
    // 1.
    return int32_t(frameCounter & 3);
}

int32_t Renderer::EndGpuTimer()
{
    Record(BackendCall::EndGpuTimer, 0);
    if (!frameOpen)
        Violation("EndGpuTimer outside a frame");
    if (!timerOpen)
        Violation("EndGpuTimer without BeginGpuTimer");
    timerOpen = false;
    // Reports 0 until three frames have ended, then the time a test put in gpuTimeMicroseconds.
    return frameCounter < 3 ? 0 : gpuTimeMicroseconds;
}

void Renderer::EndFrame()
{
    Record(BackendCall::EndFrame, 0);
    if (!frameOpen)
        Violation("EndFrame without an open frame");
    if (timerOpen)
        Violation("EndFrame while the timer runs");
    frameOpen = false;
    timerOpen = false;
    // A finished frame counts as running on the GPU until WaitIdle.
    gpuBusy = true;
    ++frameCounter;
}

void Renderer::WaitIdle()
{
    Record(BackendCall::WaitIdle, 0);
    if (frameOpen)
        Violation("WaitIdle inside a frame");
    gpuBusy = false;
}

void Renderer::Shutdown()
{
    Record(BackendCall::Shutdown, 0);
    if (!initialised)
        Violation("Shutdown without a successful Init");
    if (shutDown)
        Violation("Shutdown called twice");
    if (frameOpen)
        Violation("Shutdown inside a frame");
    if (liveDrawStates != 0 || liveTextureSets != 0)
        Violation("Shutdown with " + std::to_string(liveDrawStates) + " draw states and " +
                  std::to_string(liveTextureSets) + " texture sets alive");
    shutDown = true;
}

std::vector<RecordedCall> Renderer::CallsOf(BackendCall call) const
{
    std::vector<RecordedCall> result;
    for (const RecordedCall& c : calls)
    {
        if (c.call == call)
            result.push_back(c);
    }
    return result;
}

size_t Renderer::CountCalls(BackendCall call) const
{
    size_t count = 0;
    for (const RecordedCall& c : calls)
        count += c.call == call;
    return count;
}

// The open-write check runs before the push, so a violation it records numbers the calls made
// before this one.
void Renderer::Record(BackendCall call, uint32_t object, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3,
                      uint32_t count, const Matrix4* matrix)
{
    CheckNoOpenWrite(call, object);
    RecordedCall record;
    record.call = call;
    record.object = object;
    record.args[0] = a0;
    record.args[1] = a1;
    record.args[2] = a2;
    record.args[3] = a3;
    record.count = count;
    if (matrix != nullptr)
        record.matrix = *matrix;
    else
        record.matrix.SetIdentity();
    calls.push_back(record);
}

void Renderer::Violation(const std::string& text)
{
    // The number is calls.size() at that moment; for checks made after Record, this is the 1-based
    // position of the call being checked.
    violations.push_back(text + " (call " + std::to_string(calls.size()) + ")");
}

void Renderer::CheckNoOpenWrite(BackendCall call, uint32_t object)
{
    if (writingDrawState == 0)
        return;
    // Between AllocateBuffers and FinishBuffers, only the same state's FinishBuffers may be
    // called. Anything else is flagged, including another AllocateBuffers.
    if (call == BackendCall::FinishBuffers && object == writingDrawState)
        return;
    Violation(Describe(call, object) + " between AllocateBuffers and FinishBuffers of #" +
              std::to_string(writingDrawState));
}

void Renderer::CheckCreation(const char* what)
{
    // Use after Shutdown is reported in preference to use before Init.
    if (shutDown)
        Violation(std::string(what) + " after Shutdown");
    else if (!initialised)
        Violation(std::string(what) + " before a successful Init");
}

DrawState::DrawState() : serial(gNextSerial++)
{
    for (int i = 0; i < 8; ++i)
    {
        // Values no drawable could mean, so a draw of a slot the drawable never set shows.
        vertexCount[i] = 0xDEADBEEF;
        indexCount[i] = 0xDEADBEEF;
        firstIndex[i] = 0xDEADBEEF;
    }
    // Live counts rise only when a renderer is set, so objects made before gRenderer is assigned
    // are never counted.
    if (Renderer* renderer = Recorder())
        ++renderer->liveDrawStates;
}

DrawState::~DrawState()
{
    Renderer* renderer = Recorder();
    if (renderer == nullptr)
        return;
    renderer->Record(BackendCall::DestroyDrawState, serial);
    --renderer->liveDrawStates;
    if (renderer->gpuBusy)
        renderer->Violation(Describe(BackendCall::DestroyDrawState, serial) + " without WaitIdle after the last frame");
    if (renderer->frameOpen)
        renderer->Violation(Describe(BackendCall::DestroyDrawState, serial) + " inside a frame");
    // Clearing the binding leaves the renderer holding no serial of a destroyed state.
    if (renderer->boundPipeline == serial)
        renderer->boundPipeline = 0;
}

void DrawState::BuildPipeline(uint32_t geometry, uint32_t vertexShader, uint32_t pixelShader, uint32_t flags)
{
    Renderer* renderer = Recorder();
    if (renderer == nullptr)
        return;
    renderer->Record(BackendCall::BuildPipeline, serial, geometry, vertexShader, pixelShader, flags);
    renderer->CheckCreation("BuildPipeline");
    if (pipelineBuilt)
        renderer->Violation(Describe(BackendCall::BuildPipeline, serial) + " a second time");
    // The vertex shader index must be 0 and the pixel index at most 255. The values are stored
    // even when flagged.
    if (vertexShader != 0 || pixelShader > 255)
        renderer->Violation(Describe(BackendCall::BuildPipeline, serial) + " with shader indices " +
                            std::to_string(vertexShader) + ", " + std::to_string(pixelShader));
    pipelineBuilt = true;
    geometryType = geometry;
    vertexShaderIndex = vertexShader;
    pixelShaderIndex = pixelShader;
    renderFlags = flags;
}

bool DrawState::AllocateBuffers(uint32_t vertices_, uint32_t triangles, GeometryBuffer* out)
{
    Renderer* renderer = Recorder();
    if (renderer == nullptr)
        return false;
    renderer->Record(BackendCall::AllocateBuffers, serial, vertices_, triangles);
    renderer->CheckCreation("AllocateBuffers");
    if (!pipelineBuilt)
        renderer->Violation(Describe(BackendCall::AllocateBuffers, serial) + " before BuildPipeline");
    // 16-bit indices address vertices 0 to 65535, so 65536 is the most a state may allocate.
    if (vertices_ > 65536)
        renderer->Violation(Describe(BackendCall::AllocateBuffers, serial) + " of " + std::to_string(vertices_) +
                            " vertices, more than 16-bit indices reach");
    // A simulated failure happens after the call is recorded and leaves no write open, so the
    // caller must not call FinishBuffers.
    if (renderer->failAllocations)
        return false;
    // Filling with the unwritten byte lets Draw find vertices the caller never wrote. A new
    // allocation replaces all earlier contents.
    vertices.assign(size_t(vertices_) * kVertexBytes, kUnwrittenByte);
    indices.assign(size_t(triangles) * kTriangleBytes, kUnwrittenByte);
    allocatedVertices = vertices_;
    allocatedTriangles = triangles;
    ++allocationCount;
    // Empty buffers are handed out as null pointers. Offsets and base vertex are 0, because each
    // state owns its buffers from the start.
    out->vertexData = vertices.empty() ? nullptr : vertices.data();
    out->indexData = indices.empty() ? nullptr : indices.data();
    out->vertexOffset = 0;
    out->indexOffset = 0;
    out->baseVertex = 0;
    renderer->writingDrawState = serial;
    return true;
}

void DrawState::FinishBuffers()
{
    Renderer* renderer = Recorder();
    if (renderer == nullptr)
        return;
    renderer->Record(BackendCall::FinishBuffers, serial);
    // The open write is cleared even after a violation, so one error does not flag every later
    // call.
    if (renderer->writingDrawState != serial)
        renderer->Violation(Describe(BackendCall::FinishBuffers, serial) + " without AllocateBuffers");
    renderer->writingDrawState = 0;
}

void DrawState::BindPipeline(const Matrix4& matrix)
{
    Renderer* renderer = Recorder();
    if (renderer == nullptr)
        return;
    renderer->Record(BackendCall::BindPipeline, serial, 0, 0, 0, 0, 0, &matrix);
    if (!renderer->frameOpen)
        renderer->Violation(Describe(BackendCall::BindPipeline, serial) + " outside a frame");
    if (!pipelineBuilt)
        renderer->Violation(Describe(BackendCall::BindPipeline, serial) + " before BuildPipeline");
    renderer->boundPipeline = serial;
    renderer->boundOverlay = false;
    // Binding a pipeline resets the texture flag, so textures must be bound after each pipeline
    // bind.
    renderer->texturesBoundSincePipeline = false;
}

void DrawState::BindOverlayPipeline(const Matrix4& matrix)
{
    Renderer* renderer = Recorder();
    if (renderer == nullptr)
        return;
    renderer->Record(BackendCall::BindOverlayPipeline, serial, 0, 0, 0, 0, 0, &matrix);
    if (!renderer->frameOpen)
        renderer->Violation(Describe(BackendCall::BindOverlayPipeline, serial) + " outside a frame");
    if (!pipelineBuilt)
        renderer->Violation(Describe(BackendCall::BindOverlayPipeline, serial) + " before BuildPipeline");
    renderer->boundPipeline = serial;
    renderer->boundOverlay = true;
    renderer->texturesBoundSincePipeline = false;
}

void DrawState::Draw(int32_t slot, uint32_t geometry, bool overlay)
{
    Renderer* renderer = Recorder();
    if (renderer == nullptr)
        return;
    const bool validSlot = slot >= 0 && slot < 8;
    // An invalid slot records a count of 0. 'RECT' draws record their vertex count, and other
    // draws their index count.
    const uint32_t count = validSlot ? indexCount[slot] : 0;
    renderer->Record(BackendCall::Draw, serial, uint32_t(slot), geometry, overlay ? 1 : 0, 0,
                     validSlot && geometry == kRectGeometry ? vertexCount[slot] : count);
    const std::string what = Describe(BackendCall::Draw, serial) + " slot " + std::to_string(slot);
    if (!validSlot)
    {
        renderer->Violation(what + ": no such slot");
        return;
    }
    if (!renderer->frameOpen)
        renderer->Violation(what + " outside a frame");
    if (renderer->boundPipeline != serial)
        renderer->Violation(what + " without its own pipeline bound");
    else if (renderer->boundOverlay != overlay)
        renderer->Violation(what + (overlay ? " (overlay) with the normal pipeline bound"
                                            : " with the overlay pipeline bound"));
    if (geometry == kRectGeometry && !renderer->fillRectangleSupported)
        renderer->Violation(what + ": 'RECT' geometry without fill rectangle support");
    // An empty drawable needs no further checks, not even for textures; this test comes before the
    // sentinel test because the sentinel is not 0.
    if (vertexCount[slot] == 0)
        return;
    // Overlay draws read no textures, so only normal draws need a texture bind.
    if (!overlay && !renderer->texturesBoundSincePipeline)
        renderer->Violation(what + " reads textures not bound since the last pipeline bind");
    if (vertexCount[slot] == 0xDEADBEEF || indexCount[slot] == 0xDEADBEEF || firstIndex[slot] == 0xDEADBEEF)
    {
        renderer->Violation(what + " with counts never set");
        return;
    }
    if (geometry == kRectGeometry)
    {
        // The sum is taken in 64 bits so a large firstIndex cannot wrap past the bound. For
        // 'RECT', firstIndex names the first vertex.
        const uint64_t end = uint64_t(firstIndex[slot]) + vertexCount[slot];
        if (end > allocatedVertices)
        {
            renderer->Violation(what + ": vertices " + std::to_string(firstIndex[slot]) + " to " +
                                std::to_string(end) + " past the " + std::to_string(allocatedVertices) + " given");
            return;
        }
        for (uint32_t v = firstIndex[slot]; v < end; ++v)
        {
            if (VertexUnwritten(vertices, v))
            {
                renderer->Violation(what + ": vertex " + std::to_string(v) + " never written");
                return;
            }
        }
        return;
    }
    const uint64_t end = uint64_t(firstIndex[slot]) + indexCount[slot];
    // Example: firstIndex 6 and indexCount 6 with 4 triangles give end 12 ≤ 12, so indices 6 to 11
    // are read. An index count that is not a multiple of 3 is flagged too.
    if (end > uint64_t(allocatedTriangles) * 3 || indexCount[slot] % 3 != 0)
    {
        renderer->Violation(what + ": indices " + std::to_string(firstIndex[slot]) + " to " + std::to_string(end) +
                            " outside the " + std::to_string(allocatedTriangles * 3) + " given");
        return;
    }
    for (uint64_t i = firstIndex[slot]; i < end; ++i)
    {
        const uint16_t vertex = ReadIndex(indices, size_t(i));
        // Indices name vertices directly, since baseVertex is always 0 here.
        if (vertex >= allocatedVertices)
        {
            renderer->Violation(what + ": index " + std::to_string(i) + " names vertex " + std::to_string(vertex) +
                                " of " + std::to_string(allocatedVertices));
            return;
        }
        if (VertexUnwritten(vertices, vertex))
        {
            renderer->Violation(what + ": vertex " + std::to_string(vertex) + " never written");
            return;
        }
    }
}

TextureSet::TextureSet() : serial(gNextSerial++)
{
    if (Renderer* renderer = Recorder())
        ++renderer->liveTextureSets;
}

TextureSet::~TextureSet()
{
    Renderer* renderer = Recorder();
    if (renderer == nullptr)
        return;
    renderer->Record(BackendCall::DestroyTextureSet, serial);
    --renderer->liveTextureSets;
    if (renderer->gpuBusy)
        renderer->Violation(Describe(BackendCall::DestroyTextureSet, serial) + " without WaitIdle after the last frame");
    if (renderer->frameOpen)
        renderer->Violation(Describe(BackendCall::DestroyTextureSet, serial) + " inside a frame");
}

void TextureSet::Create(uint32_t format, int32_t cw, int32_t ch, const void* curve, int32_t bw, int32_t bh,
                        const void* band)
{
    Renderer* renderer = Recorder();
    if (renderer == nullptr)
        return;
    renderer->Record(BackendCall::CreateTextures, serial, format, uint32_t(cw), uint32_t(ch), uint32_t(bw),
                     uint32_t(bh));
    renderer->CheckCreation("TextureSet::Create");
    const std::string what = Describe(BackendCall::CreateTextures, serial);
    if (created)
        renderer->Violation(what + " a second time");
    // Negative sizes stop here, before created is set, so a later Bind also reports the set as not
    // created.
    if (cw < 0 || ch < 0 || bw < 0 || bh < 0)
    {
        renderer->Violation(what + " with a negative size");
        return;
    }
    // A texture of zero area may come with null texels; any nonzero area needs data.
    if ((uint64_t(cw) * uint64_t(ch) != 0 && curve == nullptr) || (uint64_t(bw) * uint64_t(bh) != 0 && band == nullptr))
        renderer->Violation(what + " without texels");
    created = true;
    curveFormat = format;
    curveWidth = cw;
    curveHeight = ch;
    bandWidth = bw;
    bandHeight = bh;
    // Curve texels take 16 bytes for 'FLT4' (four float32) and 8 for other formats (four halves),
    // and band texels take 4 bytes (two uint16). Example: a 4 x 2 'HLF4' curve texture copies 64
    // bytes.
    const size_t curveBytes = size_t(cw) * size_t(ch) * (format == 'FLT4' ? 16 : 8);
    const size_t bandBytes = size_t(bw) * size_t(bh) * 4;
    if (curve != nullptr)
        curveTexels.assign(static_cast<const uint8_t*>(curve), static_cast<const uint8_t*>(curve) + curveBytes);
    if (band != nullptr)
        bandTexels.assign(static_cast<const uint8_t*>(band), static_cast<const uint8_t*>(band) + bandBytes);
}

void TextureSet::Bind()
{
    Renderer* renderer = Recorder();
    if (renderer == nullptr)
        return;
    renderer->Record(BackendCall::BindTextures, serial);
    if (!renderer->frameOpen)
        renderer->Violation(Describe(BackendCall::BindTextures, serial) + " outside a frame");
    if (!created)
        renderer->Violation(Describe(BackendCall::BindTextures, serial) + " before Create");
    // This is the flag normal draws test; only a later pipeline bind or a new frame clears it.
    renderer->texturesBoundSincePipeline = true;
}

} // namespace Vorn
