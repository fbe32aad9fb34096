// Frame time on Mesa's software rasteriser of a screen full of text (about 5,000 glyphs at 16 to
// 24 pixels per em) drawn by our pixel shader from curve and band textures, against the same
// text drawn the conventional way: textured quads from a FreeType-rasterised glyph atlas.
// Run it once more with LP_NUM_THREADS=1 for the ratio on one rasteriser thread.
#include "base/math/Half.h"
#include "renderer/data/DataFileTextures.h"
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "renderer/geometry/GlyphGeometry.h"
#include "renderer/shader/RenderFlags.h"
#include "support/FontOutlines.h"
#include "support/GlHarness.h"
#include "support/GlyphScene.h"
#include "tools/fonts/FontConvert.h"
#include "tools/fonts/FreeTypeFont.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
// Defined before the GL headers so that glext.h declares prototypes for the functions used
// directly below, such as glGenVertexArrays, glCreateShader and glBufferData.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

namespace Vorn
{
namespace
{

using namespace Test;

// The screen is 1600 by 900 pixels; this size sets the render target, the right margin and bottom
// limit in LayOut, and the atlas shader's screen uniform.
constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 900;
// If this font cannot be opened, the benchmark is skipped rather than failed.
const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// LayOut cycles through this text character by character; sizeof(kText) - 1 leaves out the
// terminating zero.
const char kText[] =
    "The quick brown fox jumps over the lazy dog while sphinx of black quartz judges my vow. "
    "Pack my box with five dozen liquor jugs; how vexingly quick daft zebras jump! 0123456789 ";

// One glyph placed on the screen; spaces only advance the pen and never become instances.
struct Instance
{
    // Given to FreeType as the character code for the atlas, and to LookupGlyph for our glyph
    // index.
    char c;
    // Pixels per em, which is one of 16, 20 or 24.
    double size;
    double x, y; // pen position, pixels
};

// Lines of text in three sizes filling the screen.
std::vector<Instance> LayOut(const FreeTypeFont& face)
{
    // Lines cycle through the sizes 16, 20 and 24, each 1.2 ems below the previous baseline; the
    // first baseline is at y 19.2. New lines start while y is below 870.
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
            // FT_LOAD_NO_SCALE leaves the advance in font units; dividing by units_per_EM and
            // multiplying by the size gives pixels.
            FT_Load_Char(ft, FT_ULong(c), FT_LOAD_NO_SCALE);
            double advance = double(ft->glyph->advance.x) / ft->units_per_EM * size;
            // The character that does not fit has already been consumed by k++, so it is dropped
            // rather than carried to the next line.
            if (x + advance > kWidth - 2.0)
                break;
            if (c != ' ')
                instances.push_back({c, size, x, y});
            x += advance;
        }
    }
    return instances;
}

// Wall and processor seconds of each frame of one kind.
struct FrameTimes
{
    // Each Time call appends one entry to both vectors, so entry i of different FrameTimes objects
    // comes from the same benchmark iteration; MedianRatio depends on this.
    std::vector<double> wall;
    std::vector<double> processor;

    // Runs fn(args...) once and records std::clock time, which is processor time summed over all
    // threads, along with steady-clock wall time; it returns the wall time.
    template <typename Fn, typename... Args>
    double Time(Fn fn, const Args&... args)
    {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t startClock = std::clock();
        fn(args...);
        processor.push_back(double(std::clock() - startClock) / CLOCKS_PER_SEC);
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return wall.back();
    }
};

// Takes a copy because nth_element reorders it. It needs at least one value. For an even count it
// returns the upper middle value without averaging, so for 60 frames it returns the element at
// sorted index 30.
double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Median of the ratios of the frames of a to the frames of b drawn in the same iteration.
double MedianRatio(const std::vector<double>& a, const std::vector<double>& b)
{
    // b must hold at least as many values as a, since it is indexed with a's indices.
    std::vector<double> ratios(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        ratios[i] = a[i] / b[i];
    return Median(ratios);
}

// The atlas peer: one R8 texture of FreeType bitmaps per (character, size), drawn as quads.
struct Atlas
{
    // These are GL names and stay 0 until Build has run with a current context.
    GLuint texture = 0;
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    // Six vertices per glyph instance, each made of four floats.
    GLsizei vertexCount = 0;

    // Shelf-packs each distinct (character, size) bitmap once into a 1024 by 1024 atlas and
    // appends one quad per instance. It then uploads the texture, links the program and fills the
    // vertex buffer, and leaves all of them bound.
    void Build(const FreeTypeFont& face, const std::vector<Instance>& instances)
    {
        FT_Face ft = static_cast<FT_Face>(face.Handle());
        const int atlasSize = 1024;
        std::vector<unsigned char> pixels(size_t(atlasSize) * atlasSize, 0);
        struct Slot
        {
            int x, y, w, h, left, top;
        };
        // The key uses int(size), which is exact because the sizes are 16, 20 and 24.
        std::map<std::pair<char, int>, Slot> slots;
        int penX = 0, penY = 0, rowHeight = 0;
        std::vector<float> vertices;
        for (const Instance& instance : instances)
        {
            auto key = std::make_pair(instance.c, int(instance.size));
            auto it = slots.find(key);
            if (it == slots.end())
            {
                // Renders an 8-bit coverage bitmap at the instance's pixel size, without hinting.
                FT_Set_Pixel_Sizes(ft, 0, FT_UInt(instance.size));
                FT_Load_Char(ft, FT_ULong(instance.c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
                const FT_Bitmap& b = ft->glyph->bitmap;
                // When the bitmap and its 1-pixel gap would pass the right edge, packing moves to
                // a new row below the tallest bitmap of the current row, plus a 1-pixel gap.
                if (penX + int(b.width) + 1 > atlasSize)
                {
                    penX = 0;
                    penY += rowHeight + 1;
                    rowHeight = 0;
                }
                // Copies row by row using FreeType's pitch, because bitmap rows can be longer than
                // width bytes.
                for (unsigned r = 0; r < b.rows; ++r)
                    std::memcpy(&pixels[size_t(penY + int(r)) * atlasSize + size_t(penX)], b.buffer + r * b.pitch, b.width);
                // bitmap_left and bitmap_top are offsets from the pen to the bitmap's left edge
                // and top edge, with top measured upward from the baseline.
                Slot slot = {penX, penY, int(b.width), int(b.rows), ft->glyph->bitmap_left, ft->glyph->bitmap_top};
                penX += int(b.width) + 1;
                rowHeight = std::max(rowHeight, int(b.rows));
                it = slots.emplace(key, slot).first;
            }
            const Slot& s = it->second;
            // Screen y grows downward, so top is subtracted. Flooring the pen keeps quads on whole
            // pixels for nearest sampling; for example, pen (100.6, 19.2) with left 1 and top 12
            // gives x0 101 and y0 7.
            float x0 = float(std::floor(instance.x) + s.left), y0 = float(std::floor(instance.y) - s.top);
            float x1 = x0 + float(s.w), y1 = y0 + float(s.h);
            float u0 = float(s.x) / atlasSize, v0 = float(s.y) / atlasSize;
            float u1 = float(s.x + s.w) / atlasSize, v1 = float(s.y + s.h) / atlasSize;
            // Two triangles covering the box, each vertex holding x, y, u and v.
            const float quad[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x0, y1, u0, v1}, {x1, y0, u1, v0},
                {x1, y1, u1, v1}, {x0, y1, u0, v1}};
            for (const auto& v : quad)
                vertices.insert(vertices.end(), v, v + 4);
        }
        vertexCount = GLsizei(vertices.size() / 4);
        glGenTextures(1, &texture);
        // Unit 2 matches the sampler uniform set below and the unit that Draw binds.
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Alignment 1 matches the packed 1-byte rows; afterwards it is set back to 4, the GL
        // default, for later uploads.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize, atlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Max level 0 declares that only the base level exists, so the texture is complete without
        // mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

        // Maps pixel coordinates to clip space with y flipped, so y 0 is the top row; for example,
        // (800, 450) maps to (0, 0).
        const char* vertexSource = "#version 330\nlayout(location = 0) in vec4 a;\nout vec2 uv;\n"
                                   "uniform vec2 screen;\nvoid main() { uv = a.zw; gl_Position = vec4(2.0 * a.x / "
                                   "screen.x - 1.0, 1.0 - 2.0 * a.y / screen.y, 0.0, 1.0); }\n";
        // Outputs white with alpha equal to the atlas coverage, to be blended over the target.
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
        // The shaders stay alive while they are attached to the linked program; deleting them here
        // only frees them along with it.
        glDeleteShader(vs);
        glDeleteShader(ps);
        glUseProgram(program);
        // glUniform affects the program in use, which is why glUseProgram comes first.
        glUniform1i(glGetUniformLocation(program, "atlas"), 2);
        glUniform2f(glGetUniformLocation(program, "screen"), float(kWidth), float(kHeight));
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // The size is in bytes, four per float.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * 4), vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Attribute 0 reads four floats with a 16-byte stride from offset 0; the vertex array
        // object records this.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    }

    // Rebinds the program, vertex array and texture because our draws in between change GL state;
    // it uses the same kOver blend as our side.
    void Draw() const
    {
        glUseProgram(program);
        glBindVertexArray(vertexArray);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, texture);
        GlTarget::SetBlend(GlTarget::Blend::kOver);
        glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    }
};

// Curves the shader visits for one pixel at em position (x, y) of a glyph (whose curve origin
// is the em origin, as the font converter writes them): both rays' band lists up to the early
// stop, read back from the textures as the shader reads them.
int CurvesVisited(const GlTextureData& t, const GlyphRecord& g, double x, double y, double pixelsPerEm)
{
    // Band index equals (coordinate - box minimum) * bandScale. For example, with box[0] 0.1 and
    // bandScale[0] 20, x 0.35 gives int(7 - 2) = band 5.
    const double banding[4] = {g.bandScale[0], g.bandScale[1], -g.box[0] * g.bandScale[0], -g.box[1] * g.bandScale[1]};
    // Each band texel has two 16-bit components. In a header they are (curve count, list offset);
    // in a list entry they are the (x, y) of the curve's texel.
    auto band = [&](int x0, int y0) {
        const uint16_t* texel = &t.bandTexels[(size_t(y0) * size_t(t.bandWidth) + size_t(x0)) * 2];
        return std::make_pair(int(texel[0]), int(texel[1]));
    };
    // Curve texels hold four half components each and are converted to double through HalfToFloat.
    auto curve = [&](int cx, int cy, int component) {
        const uint16_t* halves = static_cast<const uint16_t*>(t.curveTexels);
        return double(HalfToFloat(Half{halves[(size_t(cy) * size_t(t.curveWidth) + size_t(cx)) * 4 + size_t(component)]}));
    };
    int visited = 0;
    // With vertical 0 the ray is horizontal and the band is chosen by y from bandCount[1]; with
    // vertical 1 it is chosen by x from bandCount[0]. Clamping keeps pixels of the dilated box
    // outside the glyph in range.
    for (int vertical = 0; vertical < 2; ++vertical)
    {
        int index = vertical ? std::clamp(int(x * banding[0] + banding[2]), 0, g.bandCount[0] - 1)
                             : std::clamp(int(y * banding[1] + banding[3]), 0, g.bandCount[1] - 1);
        // The headers start at bandLocation[0] in row bandLocation[1], with the bandCount[1]
        // horizontal headers first and the vertical ones after them.
        int header = g.bandLocation[0] + (vertical ? g.bandCount[1] + index : index);
        auto [count, offset] = band(header, g.bandLocation[1]);
        for (int i = 0; i < count; ++i)
        {
            // The list continues at x 0 of the next row every 4096 texels.
            int at = g.bandLocation[0] + offset + i;
            // For example, at = 5000 reads column 904 on the row after bandLocation[1].
            auto [cx, cy] = band(at & 4095, g.bandLocation[1] + (at >> 12));
            ++visited;
            int c = vertical ? 1 : 0;
            // Component c picks x for the horizontal ray and y for the vertical one, read from
            // both components of the first texel and from the next texel; largest is the greatest
            // of these three coordinates.
            double largest = std::max({curve(cx, cy, c), curve(cx, cy, c + 2), curve(cx + 1, cy, c)});
            // The loop stops at the first curve whose largest coordinate lies more than half a
            // pixel before the sample, and that curve is counted. For example, x 0.5, largest 0.46
            // and 16 pixels per em give -0.64, so it stops.
            if ((largest - (vertical ? y : x)) * pixelsPerEm < -0.5)
                break;
        }
    }
    // The sum of curves visited by both rays.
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
    // The same layout feeds both our glyph run and the atlas, so both sides draw identical text.
    std::vector<Instance> instances = LayOut(face);

    // Our textures: the font as the font converter compiles it, read back as the viewer loads it.
    std::vector<uint8_t> file;
    FontConvertReport report;
    // The file is validated before its bytes are reinterpreted as a header below.
    if (!ConvertFont(kFont, FontConvertSettings(), &file, &report, &error) ||
        ValidateFontFile(file.data(), file.size()) != kResultOkay)
    {
        state.SkipWithError("the font does not convert");
        return;
    }
    const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(file.data());
    const FontBlock* font = GetFontBlock(header, 0);
    DataFileTexels texels;
    if (!ReadDataFileTexels(header, &texels))
    {
        state.SkipWithError("the font's textures do not read back");
        return;
    }
    // This refers into texels and is valid only while texels lives.
    const GlTextureData& textures = texels.textures;

    // The glyphs written by the glyph run driver, once as quads and once as polygons.
    std::vector<int32_t> glyphIndices;
    std::vector<Point2> pens;
    std::vector<Matrix2> matrices;
    for (const Instance& instance : instances)
    {
        glyphIndices.push_back(LookupGlyph(font, uint32_t(instance.c)));
        pens.push_back(Point2(float(instance.x), float(instance.y)));
        const float size = float(instance.size);
        // Scales em units by the pixel size uniformly on both axes; the pen places the glyph
        // origin at its pixel position.
        matrices.push_back(Matrix2{size, 0.0f, 0.0f, size});
    }
    const FontSlot slot = {font, 1.0f, 0.0f};
    // The buffers are sized first: the low 4 bits of polygonCode give the polygon vertex count
    // when they are nonzero, otherwise 4. Indices get 3 per vertex as room, and are then cut to
    // indexOffset / 4 because each index is 4 bytes.
    auto writeGlyphs = [&](uint32_t geometryType, std::vector<GlyphVertex>* vertices, std::vector<uint32_t>* indices) {
        size_t vertexCount = 0;
        for (int32_t glyph : glyphIndices)
        {
            const uint32_t n = GetGlyphRecord(font, glyph)->polygonCode & 15;
            vertexCount += geometryType == kGeometryPolygon && n != 0 ? n : 4;
        }
        vertices->assign(vertexCount, GlyphVertex());
        indices->assign(3 * vertexCount, 0);
        FormatState format;
        InitFormatState(format);
        format.geometryType = geometryType;
        // A unit scale and zero offset keep the vertices in the pens' pixel coordinates.
        format.outputScale[0] = format.outputScale[1] = 1.0f;
        format.outputOffset[0] = format.outputOffset[1] = 0.0f;
        GeometryBuffer buffer;
        buffer.vertexData = vertices->data();
        buffer.indexData = indices->data();
        buffer.indexType = kIndexType32;
        BuildGlyphs(1, &slot, &format, int32_t(glyphIndices.size()), nullptr, glyphIndices.data(), pens.data(),
            matrices.data(), nullptr, &buffer, nullptr);
        indices->resize(buffer.indexOffset / 4);
    };
    std::vector<GlyphVertex> quadVertices, polygonVertices;
    std::vector<uint32_t> quadIndices, polygonIndices;
    writeGlyphs(kGeometryQuad, &quadVertices, &quadIndices);
    writeGlyphs(kGeometryPolygon, &polygonVertices, &polygonIndices);

    // Counted on the processor from the same textures the shader reads, and reported as
    // curves_per_pixel.
    double visited = 0.0;
    double pixels = 0.0;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const Instance& instance = instances[i];
        const GlyphRecord& g = *GetGlyphRecord(font, glyphIndices[i]);
        // This is the em-space box: box[0] and box[1] are the minimum x and y, and box[2] and
        // box[3] the maximum. Em y points up, so the top pixel row comes from box[3].
        const float* box = g.box;
        // The pixels of the dilated box and the curves each visits.
        for (double py = std::floor(instance.y - box[3] * instance.size - 0.5) + 0.5;
             py < instance.y - box[1] * instance.size + 0.5; py += 1.0)
        {
            for (double px = std::floor(instance.x + box[0] * instance.size - 0.5) + 0.5;
                 px < instance.x + box[2] * instance.size + 0.5; px += 1.0)
            {
                // Converts the pixel centre to em coordinates relative to the pen, flipping y. For
                // example, pen y 19.2, size 16 and box[3] 0.75 make the first row centre 6.5, at
                // em y 0.79.
                visited += CurvesVisited(textures, g, (px - instance.x) / instance.size,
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
    // Our textures are uploaded once, before any frame.
    target.Upload(textures);
    GlProgram program;
    int32_t vertexIndex = 0;
    int32_t pixelIndex = 0;
    GetShaderIndices(0, &vertexIndex, &pixelIndex);
    // The program is built from the pixel shader index that GetShaderIndices returns for 0.
    if (!BuildGlProgram(pixelIndex, "", &program, &error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    Placement screen;
    screen.linear[3] = 1.0;
    float matrix[16];
    // Produces the 4x4 matrix passed to every one of our draws for this screen size.
    ViewMatrix(screen, kWidth, kHeight, matrix);
    Atlas atlas;
    // Built after the target so that its GL objects belong to the same context.
    atlas.Build(face, instances);

    // Both sides draw into the same float target, cleared each frame, blended over it the same
    // way, from geometry uploaded once; each frame ends with glFinish.
    GlMesh polygonMesh, quadMesh;
    polygonMesh.Upload(polygonVertices, polygonIndices);
    quadMesh.Upload(quadVertices, quadIndices);
    // Each gets one entry per iteration, in this order, so the frames at a given index were drawn
    // back to back.
    FrameTimes polygons, quads, peer, clears;
    // glFinish makes the timed frame include the rasteriser finishing, not just command
    // submission.
    auto drawOurs = [&](const GlMesh& mesh) {
        target.Clear();
        target.Draw(program, matrix, mesh, GlTarget::Blend::kOver);
        glFinish();
    };
    auto drawAtlas = [&] {
        target.Clear();
        atlas.Draw();
        glFinish();
    };
    // Times a clear alone, reported as clear_ms, to show how much of each frame is the clear.
    auto clearOnly = [&] {
        target.Clear();
        glFinish();
    };
    // First draws compile the shaders' machine code.
    drawOurs(polygonMesh);
    // The quad and atlas draws are also warmed up, so no timed frame includes compiling a shader.
    drawOurs(quadMesh);
    drawAtlas();
    for (auto _ : state)
    {
        const double frame = polygons.Time(drawOurs, polygonMesh);
        quads.Time(drawOurs, quadMesh);
        peer.Time(drawAtlas);
        clears.Time(clearOnly);
        // Only the polygon frame's wall time goes to the benchmark's manual timing; the other
        // kinds appear only in the counters.
        state.SetIterationTime(frame);
    }
    // Medians, since other work on the machine stretches single frames; the ratios are medians
    // of the ratios of frames drawn back to back, which saw the same load. Processor time adds
    // up the time of all the rasteriser's threads.
    state.counters["glyphs"] = double(instances.size());
    state.counters["ours_ms"] = Median(polygons.wall) * 1e3;
    state.counters["ours_quad_ms"] = Median(quads.wall) * 1e3;
    state.counters["atlas_ms"] = Median(peer.wall) * 1e3;
    state.counters["clear_ms"] = Median(clears.wall) * 1e3;
    // Ours over the atlas, so a value above 1 means our polygon frame takes longer.
    state.counters["ratio"] = MedianRatio(polygons.wall, peer.wall);
    state.counters["ours_cpu_ms"] = Median(polygons.processor) * 1e3;
    state.counters["atlas_cpu_ms"] = Median(peer.processor) * 1e3;
    state.counters["cpu_ratio"] = MedianRatio(polygons.processor, peer.processor);
    // The average number of curves visited per covered pixel.
    state.counters["curves_per_pixel"] = visited / pixels;
    DestroyGlProgram(&program);
}

// A fixed 60 iterations, so each median is the element at sorted index 30.
BENCHMARK(BM_ShaderFrameVersusAtlas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
} // namespace Vorn
