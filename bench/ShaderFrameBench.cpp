// Frame time on Mesa's software rasteriser of a screen full of text (about 5,000 glyphs at 16 to
// 24 pixels per em) drawn by our pixel shader from curve and band textures, against the same
// text drawn the conventional way: textured quads from a FreeType-rasterised glyph atlas.
#include "base/Half.h"
#include "renderer/RenderFlags.h"
#include "support/FontOutlines.h"
#include "support/GlHarness.h"
#include "support/GlyphScene.h"
#include "support/TexelBuilder.h"
#include "tools/fonts/FreeTypeFont.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace Vorn
{
namespace
{

using namespace Test;

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 900;
const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kText[] =
    "The quick brown fox jumps over the lazy dog while sphinx of black quartz judges my vow. "
    "Pack my box with five dozen liquor jugs; how vexingly quick daft zebras jump! 0123456789 ";

struct Instance
{
    char c;
    double size;
    double x, y; // pen position, pixels
};

// Lines of text in three sizes filling the screen.
std::vector<Instance> LayOut(const FreeTypeFont& face)
{
    std::vector<Instance> instances;
    FT_Face ft = static_cast<FT_Face>(face.Handle());
    const double sizes[] = {16.0, 20.0, 24.0};
    double y = 0.0;
    size_t k = 0;
    for (int line = 0; y < kHeight - 30.0; ++line)
    {
        double size = sizes[line % 3];
        y += size * 1.2;
        double x = 2.0;
        while (true)
        {
            char c = kText[k++ % (sizeof(kText) - 1)];
            FT_Load_Char(ft, FT_ULong(c), FT_LOAD_NO_SCALE);
            double advance = double(ft->glyph->advance.x) / ft->units_per_EM * size;
            if (x + advance > kWidth - 2.0)
                break;
            if (c != ' ')
                instances.push_back({c, size, x, y});
            x += advance;
        }
    }
    return instances;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The atlas peer: one R8 texture of FreeType bitmaps per (character, size), drawn as quads.
struct Atlas
{
    GLuint texture = 0;
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    GLsizei vertexCount = 0;

    void Build(const FreeTypeFont& face, const std::vector<Instance>& instances)
    {
        FT_Face ft = static_cast<FT_Face>(face.Handle());
        const int atlasSize = 1024;
        std::vector<unsigned char> pixels(size_t(atlasSize) * atlasSize, 0);
        struct Slot
        {
            int x, y, w, h, left, top;
        };
        std::map<std::pair<char, int>, Slot> slots;
        int penX = 0, penY = 0, rowHeight = 0;
        std::vector<float> vertices;
        for (const Instance& instance : instances)
        {
            auto key = std::make_pair(instance.c, int(instance.size));
            auto it = slots.find(key);
            if (it == slots.end())
            {
                FT_Set_Pixel_Sizes(ft, 0, FT_UInt(instance.size));
                FT_Load_Char(ft, FT_ULong(instance.c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
                const FT_Bitmap& b = ft->glyph->bitmap;
                if (penX + int(b.width) + 1 > atlasSize)
                {
                    penX = 0;
                    penY += rowHeight + 1;
                    rowHeight = 0;
                }
                for (unsigned r = 0; r < b.rows; ++r)
                    std::memcpy(&pixels[size_t(penY + int(r)) * atlasSize + size_t(penX)], b.buffer + r * b.pitch, b.width);
                Slot slot = {penX, penY, int(b.width), int(b.rows), ft->glyph->bitmap_left, ft->glyph->bitmap_top};
                penX += int(b.width) + 1;
                rowHeight = std::max(rowHeight, int(b.rows));
                it = slots.emplace(key, slot).first;
            }
            const Slot& s = it->second;
            float x0 = float(std::floor(instance.x) + s.left), y0 = float(std::floor(instance.y) - s.top);
            float x1 = x0 + float(s.w), y1 = y0 + float(s.h);
            float u0 = float(s.x) / atlasSize, v0 = float(s.y) / atlasSize;
            float u1 = float(s.x + s.w) / atlasSize, v1 = float(s.y + s.h) / atlasSize;
            const float quad[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x0, y1, u0, v1}, {x1, y0, u1, v0},
                {x1, y1, u1, v1}, {x0, y1, u0, v1}};
            for (const auto& v : quad)
                vertices.insert(vertices.end(), v, v + 4);
        }
        vertexCount = GLsizei(vertices.size() / 4);
        glGenTextures(1, &texture);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize, atlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

        const char* vertexSource = "#version 330\nlayout(location = 0) in vec4 a;\nout vec2 uv;\n"
                                   "uniform vec2 screen;\nvoid main() { uv = a.zw; gl_Position = vec4(2.0 * a.x / "
                                   "screen.x - 1.0, 1.0 - 2.0 * a.y / screen.y, 0.0, 1.0); }\n";
        const char* pixelSource = "#version 330\nin vec2 uv;\nuniform sampler2D atlas;\nlayout(location = 0) out vec4 "
                                  "fcolor;\nvoid main() { fcolor = vec4(1.0, 1.0, 1.0, texture(atlas, uv).r); }\n";
        GLuint vs = glCreateShader(GL_VERTEX_SHADER);
        glShaderSource(vs, 1, &vertexSource, nullptr);
        glCompileShader(vs);
        GLuint ps = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(ps, 1, &pixelSource, nullptr);
        glCompileShader(ps);
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, ps);
        glLinkProgram(program);
        glDeleteShader(vs);
        glDeleteShader(ps);
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "atlas"), 2);
        glUniform2f(glGetUniformLocation(program, "screen"), float(kWidth), float(kHeight));
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * 4), vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    }

    void Draw() const
    {
        glUseProgram(program);
        glBindVertexArray(vertexArray);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    }
};

// Curves the shader visits for one pixel at em position (x, y) of a glyph: both rays' band
// lists up to the early stop, read back from the textures as the shader reads them.
int CurvesVisited(const GlTextureData& t, const BandedOutline& o, double x, double y, double pixelsPerEm)
{
    auto band = [&](int x0, int y0) {
        const uint16_t* texel = &t.bandTexels[(size_t(y0) * size_t(t.bandWidth) + size_t(x0)) * 2];
        return std::make_pair(int(texel[0]), int(texel[1]));
    };
    auto curve = [&](int cx, int cy, int component) {
        const uint16_t* halves = static_cast<const uint16_t*>(t.curveTexels);
        return double(HalfToFloat(Half{halves[(size_t(cy) * size_t(t.curveWidth) + size_t(cx)) * 4 + size_t(component)]}));
    };
    int visited = 0;
    for (int vertical = 0; vertical < 2; ++vertical)
    {
        int index = vertical ? std::clamp(int(x * o.banding[0] + o.banding[2]), 0, o.bandCountX - 1)
                             : std::clamp(int(y * o.banding[1] + o.banding[3]), 0, o.bandCountY - 1);
        int header = o.location[0] + (vertical ? o.bandCountY + index : index);
        auto [count, offset] = band(header, o.location[1]);
        for (int i = 0; i < count; ++i)
        {
            auto [cx, cy] = band(o.location[0] + offset + i, o.location[1]);
            ++visited;
            int c = vertical ? 1 : 0;
            double largest = std::max({curve(cx, cy, c), curve(cx, cy, c + 2), curve(cx + 1, cy, c)});
            if ((largest - (vertical ? y : x)) * pixelsPerEm < -0.5)
                break;
        }
    }
    return visited;
}

void BM_ShaderFrameVersusAtlas(benchmark::State& state)
{
    std::string error;
    if (!SharedGlContext(&error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    FreeTypeFont face;
    if (!face.Open(kFont))
    {
        state.SkipWithError("DejaVu Sans is missing");
        return;
    }
    std::vector<Instance> instances = LayOut(face);

    // Our textures: each character's outline once, four bands a side.
    TexelBuilder builder('HLF4');
    std::map<char, BandedOutline> outlines;
    std::map<char, std::vector<float>> boxes;
    for (const Instance& instance : instances)
    {
        if (outlines.count(instance.c))
            continue;
        std::vector<QuadraticBezier2> curves = face.Outline(uint32_t(instance.c));
        std::vector<float> box = {1e30f, 1e30f, -1e30f, -1e30f};
        for (const QuadraticBezier2& curve : curves)
        {
            for (const Point2& p : {curve.p0, curve.p1, curve.p2})
            {
                box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x), std::max(box[3], p.y)};
            }
        }
        outlines[instance.c] = builder.AddOutline(curves, 4, 4);
        boxes[instance.c] = box;
    }
    GlTextureData textures = builder.Textures();
    std::vector<GlyphVertex> vertices;
    std::vector<uint32_t> indices;
    double visited = 0.0;
    double pixels = 0.0;
    for (const Instance& instance : instances)
    {
        const BandedOutline& o = outlines[instance.c];
        const std::vector<float>& box = boxes[instance.c];
        Placement placement = Placement::Make(instance.size, 0.0, instance.x, instance.y);
        AppendPolygon(BoxPolygon(box[0], box[1], box[2], box[3]), placement, WordsOf(o), &vertices, &indices);
        // The pixels of the dilated box and the curves each visits.
        for (double py = std::floor(instance.y - box[3] * instance.size - 0.5) + 0.5;
             py < instance.y - box[1] * instance.size + 0.5; py += 1.0)
        {
            for (double px = std::floor(instance.x + box[0] * instance.size - 0.5) + 0.5;
                 px < instance.x + box[2] * instance.size + 0.5; px += 1.0)
            {
                visited += CurvesVisited(textures, o, (px - instance.x) / instance.size,
                    (instance.y - py) / instance.size, instance.size);
                pixels += 1.0;
            }
        }
    }

    GlTarget target;
    if (!target.Create(kWidth, kHeight, &error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    target.Upload(textures);
    GlProgram program;
    int32_t vertexIndex = 0;
    int32_t pixelIndex = 0;
    GetShaderIndices(0, &vertexIndex, &pixelIndex);
    if (!BuildGlProgram(pixelIndex, "", &program, &error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    Placement screen;
    screen.linear[3] = 1.0;
    float matrix[16];
    ViewMatrix(screen, kWidth, kHeight, matrix);
    Atlas atlas;
    atlas.Build(face, instances);

    auto drawOurs = [&] {
        target.Clear();
        target.Draw(program, matrix, vertices, indices, GlTarget::Blend::kAdd);
        glFinish();
    };
    auto drawAtlas = [&] {
        target.Clear();
        atlas.Draw();
        glFinish();
    };
    drawOurs(); // first draws compile the shaders' machine code
    drawAtlas();
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        drawOurs();
        double frame = Seconds(start);
        start = std::chrono::steady_clock::now();
        drawAtlas();
        peer += Seconds(start);
        ours += frame;
        state.SetIterationTime(frame);
    }
    double n = double(state.iterations());
    state.counters["glyphs"] = double(instances.size());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["atlas_ms"] = peer / n * 1e3;
    state.counters["ratio"] = ours / peer;
    state.counters["curves_per_pixel"] = visited / pixels;
    DestroyGlProgram(&program);
}

BENCHMARK(BM_ShaderFrameVersusAtlas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace Vorn
