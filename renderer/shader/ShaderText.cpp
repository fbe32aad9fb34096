/*
 * Holds the shader source as five raw strings that the piece functions join in a fixed order:
 * prologue, then the vertex functions or pixel body, then the entry points, since each text uses
 * the macros and functions of the ones before it. The vertex shader dilates each vertex, projects
 * it and passes colour, em texture coordinate, banding and the unpacked glyph words to the pixel
 * shader. The pixel shader casts a horizontal and a vertical ray from each pixel through the
 * curves listed in the band texture, reading control points from the curve texture, and turns the
 * crossings into coverage and then colour.
 */
#include "renderer/shader/ShaderText.h"

// The shaders are written once in HLSL style. The receiving compiler's predefined macros pick
// the language: every GLSL compiler defines GL_ES or its profile's macro (and VULKAN for that
// dialect); the HLSL compilers define none of them.

namespace Vorn
{

// In GLSL the macros rename the HLSL types and intrinsics, map the two sampler types and
// TexelLoad2D onto texelFetch at mip 0, and give Vulkan explicit varying locations; in HLSL the
// text instead declares VertexStruct, the varyings both entry points share, and the optional root
// signature attribute. vorn_code becomes int2 when LOP3 or NV_gpu_shader5 is available, choosing
// the bitwise root code in the body, and a uint lookup code otherwise. Band rows are 4096 texels
// wide. The option defines come before this text, so the body below sees them.
const char kShaderPrologueText[] = R"(
#if defined(GL_ES) || defined(GL_core_profile) || defined(GL_compatibility_profile)
#define VORN_GLSL 1
#ifdef GL_ES
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp usampler2D;
#endif
#define int2 ivec2
#define int3 ivec3
#define int4 ivec4
#define uint2 uvec2
#define uint3 uvec3
#define uint4 uvec4
#define float2 vec2
#define float3 vec3
#define float4 vec4
#define lerp mix
#define frac fract
#define asint floatBitsToInt
#define asuint floatBitsToUint
#define asfloat uintBitsToFloat
#define saturate(x) clamp(x, 0.0, 1.0)
#define CurveSampler sampler2D
#define BandSampler usampler2D
#define TexelLoad2D(tex, loc) texelFetch(tex, loc, 0)
#ifdef VULKAN
#define VORN_LOCATION(n) layout(location = n)
#else
#define VORN_LOCATION(n)
#endif
#else
#define CurveSampler Texture2D<float4>
#define BandSampler Texture2D<uint4>
#define TexelLoad2D(tex, loc) tex.Load(int3(loc, 0))
struct VertexStruct
{
    float4 position : SV_Position;
    float4 vresult_color : U_COLOR;
    float2 vresult_texcoord : U_TEXCOORD;
    nointerpolation float4 vresult_banding : U_BANDING;
    nointerpolation int4 vresult_glyph : U_GLYPH;
};
#ifdef VORN_SIG
#define VORN_ROOT_SIGNATURE [RootSignature(VORN_SIG)]
#else
#define VORN_ROOT_SIGNATURE
#endif
#endif
#if defined(VORN_LOP3) || defined(GL_NV_gpu_shader5)
#define vorn_code int2
#else
#define vorn_code uint
#endif
#define kLogBandTextureWidth 12
)";

// The attributes carry: attrib0 the object-space position (xy) and dilation vector (zw), attrib1
// the em texture coordinate (xy) and two packed words as raw float bits (zw), attrib2 the 2x2
// jacobian from object to em offsets, attrib3 the band scales (xy) and offsets (zw). In
// VornUnpack, g.x = 0x00030010 gives the location (16, 3). VornDilate needs only matrix rows 0, 1
// and 3 because screen x, y and w depend on them alone; row 2 only gives clip z.
const char kVertexFunctionsText[] = R"(
// Splits the band location and band maxima words into (location x, location y, vertical band
// maximum, horizontal band maximum and flags); the banding passes through.
void VornUnpack(float4 attrib1, float4 attrib3, out int4 glyph, out float4 banding)
{
    uint2 g = asuint(attrib1.zw);
    glyph = int4(int(g.x & 0xFFFFu), int(g.x >> 16u), int(g.y & 0xFFFFu), int(g.y >> 16u));
    banding = attrib3;
}

// Moves the vertex out along its dilation vector D so that, after the perspective divide, the
// edge through it moves half a pixel: with n = D normalised, s the clip w of P and t its rate
// along n, d = D s^2 (s t + sqrt(u^2 + v^2)) / (u^2 + v^2 - s^2 t^2), where (u, v) is the
// screen-space rate of the projected position along n. The texture coordinate follows through
// the jacobian.
void VornDilate(float4 attrib0, float4 attrib1, float4 attrib2, float4 m0, float4 m1, float4 m3,
    float2 viewport, out float2 position, out float2 texcoord)
{
    float2 p = attrib0.xy;
    float2 n = normalize(attrib0.zw);
    float s = dot(m3.xy, p) + m3.w;
    float t = dot(m3.xy, n);
    float u = (s * dot(m0.xy, n) - t * (dot(m0.xy, p) + m0.w)) * viewport.x;
    float v = (s * dot(m1.xy, n) - t * (dot(m1.xy, p) + m1.w)) * viewport.y;
    float st = s * t;
    float uv = u * u + v * v;
    float2 d = attrib0.zw * (s * s * (st + sqrt(uv)) / (uv - st * st));
    position = p + d;
    texcoord = attrib1.xy + float2(dot(d, attrib2.xy), dot(d, attrib2.zw));
}

// Clip position of an object-space point whose z is 0 (rows m0 to m3 of the matrix).
float4 VornClipPosition(float2 p, float4 m0, float4 m1, float4 m2, float4 m3)
{
    return float4(dot(m0.xy, p) + m0.w, dot(m1.xy, p) + m1.w, dot(m2.xy, p) + m2.w, dot(m3.xy, p) + m3.w);
}
)";

// Both variants run the same order: dilation first, because the clip position and the texture
// coordinate must both come from the moved vertex, then projection, unpacking and the colour copy.
// The matrix and viewport arrive as Vulkan push constants, plain GLSL uniforms or HLSL constant
// buffer b0; the five attributes arrive at locations 0-4 or as the ATTRIB array. Outputs use
// locations 0-3 under Vulkan and must match the pixel entry inputs; banding and glyph words are
// flat, so every pixel of a primitive reads the same band data.
const char kVertexEntryPointsText[] = R"(
#ifdef VORN_GLSL
#ifdef VULKAN
layout(push_constant) uniform ParamStruct
{
    float4 vorn_matrix[4];
    float2 vorn_viewport;
};
#else
uniform float4 vorn_matrix[4];
uniform float2 vorn_viewport;
#endif
layout(location = 0) in float4 attrib0;
layout(location = 1) in float4 attrib1;
layout(location = 2) in float4 attrib2;
layout(location = 3) in float4 attrib3;
layout(location = 4) in float4 attrib4;
VORN_LOCATION(0) out float4 vresult_color;
VORN_LOCATION(1) out float2 vresult_texcoord;
VORN_LOCATION(2) flat out float4 vresult_banding;
VORN_LOCATION(3) flat out int4 vresult_glyph;

void main()
{
    float2 position;
    VornDilate(attrib0, attrib1, attrib2, vorn_matrix[0], vorn_matrix[1], vorn_matrix[3], vorn_viewport,
        position, vresult_texcoord);
    gl_Position = VornClipPosition(position, vorn_matrix[0], vorn_matrix[1], vorn_matrix[2], vorn_matrix[3]);
    VornUnpack(attrib1, attrib3, vresult_glyph, vresult_banding);
    vresult_color = attrib4;
}
#else
cbuffer ParamStruct : register(b0)
{
    float4 vorn_matrix[4];
    float2 vorn_viewport;
};
VORN_ROOT_SIGNATURE
VertexStruct main(float4 attrib[5] : ATTRIB)
{
    VertexStruct vresult;
    float2 position;
    VornDilate(attrib[0], attrib[1], attrib[2], vorn_matrix[0], vorn_matrix[1], vorn_matrix[3], vorn_viewport,
        position, vresult.vresult_texcoord);
    vresult.position = VornClipPosition(position, vorn_matrix[0], vorn_matrix[1], vorn_matrix[2], vorn_matrix[3]);
    VornUnpack(attrib[1], attrib[3], vresult.vresult_glyph, vresult.vresult_banding);
    vresult.vresult_color = attrib[4];
    return vresult;
}
#endif
)";

// The curve texture holds p1 and p2 in one texel and p3 in the xy of the next; a straight segment
// reads only the first, and a stroke's curve j takes its p3 from texel j + 1. From the glyph
// location the band texture holds one header per horizontal band, then one per vertical band, each
// (curve count, list offset). glyph.w holds the horizontal band maximum in bits 0-7, 0x100
// straight, a stroke curve count in bits 9-11, 0x1000 even-odd and a gradient mode in bits 13-15.
// In AddRoot a crossing at r = 0 adds half with weight 1; at r = 0.5 it adds all with weight 0.
// Even-odd folds c = 3 to 1 and c = 2 to 0.
const char kPixelBodyText[] = R"(
// Root code of a curve against a ray, from the signs of its three coordinates across the ray
// (-0.0 counts as negative): which of its two roots are crossings.
#if defined(VORN_LOP3) || defined(GL_NV_gpu_shader5)
// From the raw bits a, b, c: root 1 counts when the sign bit of (~a & (b | c)) | (~b & c) is
// set, root 2 when that of (a & (~b | ~c)) | (b & ~c) is.
vorn_code CalcRootCode(float y1, float y2, float y3)
{
    int a = asint(y1);
    int b = asint(y2);
    int c = asint(y3);
    return int2((~a & (b | c)) | (~b & c), (a & (~b | ~c)) | (b & ~c));
}

bool TestRoot1(vorn_code code)
{
    return code.x < 0;
}

bool TestRoot2(vorn_code code)
{
    return code.y < 0;
}

bool TestCurve(vorn_code code)
{
    return (code.x | code.y) < 0;
}
#else
// k = sign(y1) + 2 sign(y2) + 4 sign(y3); root 1 counts when bit k of 0x2E74 is set, root 2
// when bit k + 8 is.
vorn_code CalcRootCode(float y1, float y2, float y3)
{
    uint k = (asuint(y1) >> 31u) | ((asuint(y2) >> 30u) & 2u) | ((asuint(y3) >> 29u) & 4u);
    return 0x2E74u >> k;
}

bool TestRoot1(vorn_code code)
{
    return (code & 1u) != 0u;
}

bool TestRoot2(vorn_code code)
{
    return (code & 0x100u) != 0u;
}

bool TestCurve(vorn_code code)
{
    return (code & 0x101u) != 0u;
}
#endif

// Crossings of the curve (p1, p2, p3), relative to the pixel, with the horizontal ray through
// it: the roots of a t^2 - 2 b t + p1.y = 0 with a = p1 - 2 p2 + p3 and b = p1 - p2, returned as
// the x coordinates (a.x t - 2 b.x) t + p1.x. A nearly straight curve (|a.y| < 2^-16) has the
// one root p1.y / (2 b.y).
float2 SolveHorizPoly(float4 p12, float2 p3)
{
    float2 a = p12.xy - p12.zw * 2.0 + p3;
    float2 b = p12.xy - p12.zw;
    float d = sqrt(max(b.y * b.y - a.y * p12.y, 0.0));
    // One reciprocal serves both roots, and the nearly straight case selects its numerator and
    // denominator instead of dividing once more.
    bool straight = abs(a.y) < 1.0 / 65536.0;
    float ra = 1.0 / (straight ? b.y * 2.0 : a.y);
    float t1 = (straight ? p12.y : b.y - d) * ra;
    float t2 = (straight ? p12.y : b.y + d) * ra;
    return float2((a.x * t1 - b.x * 2.0) * t1 + p12.x, (a.x * t2 - b.x * 2.0) * t2 + p12.x);
}

// The same for the vertical ray: x and y exchanged.
float2 SolveVertPoly(float4 p12, float2 p3)
{
    return SolveHorizPoly(p12.yxwz, p3.yx);
}

// Start of a band's curve list: offset texels after the glyph's band location along the rows,
// which wrap every 1 << kLogBandTextureWidth texels.
int2 CalcBandLoc(int2 glyphLoc, int offset)
{
    int x = glyphLoc.x + offset;
    return int2(x & ((1 << kLogBandTextureWidth) - 1), glyphLoc.y + (x >> kLogBandTextureWidth));
}

// Coverage from the two rays' crossing sums and weights: the weighted mean of the two sums,
// but at least the smaller of their magnitudes. flags is the glyph's flag word.
float CalcCoverage(float xcov, float ycov, float xwgt, float ywgt, int flags)
{
    float c = max(abs(xcov * xwgt + ycov * ywgt) / max(xwgt + ywgt, 1.0 / 65536.0), min(abs(xcov), abs(ycov)));
    bool evenOdd = false;
#ifdef VORN_EVENODD
    evenOdd = (flags & 0x1000) != 0;
#endif
    if (evenOdd)
        c = 1.0 - abs(1.0 - 2.0 * frac(c * 0.5));
    else
        c = saturate(c);
#ifdef VORN_WEIGHT
    c = sqrt(c);
#endif
    return c;
}

// Adds one crossing at r pixels along the ray: a box filter of one pixel centred on the pixel.
void AddRoot(float r, float sgn, inout float cov, inout float wgt)
{
    cov += sgn * saturate(r + 0.5);
    wgt = max(wgt, saturate(1.0 - abs(r) * 2.0));
}

// Adds the crossings of one curve (relative to the pixel) with the horizontal ray, or with the
// vertical one, whose sums run the opposite way. ppe converts em to pixels along the ray.
void AddCurve(float4 p12, float2 p3, float ppe, bool vertical, inout float cov, inout float wgt)
{
    vorn_code code = vertical ? CalcRootCode(p12.x, p12.z, p3.x) : CalcRootCode(p12.y, p12.w, p3.y);
    if (TestCurve(code))
    {
        float2 r = (vertical ? SolveVertPoly(p12, p3) : SolveHorizPoly(p12, p3)) * ppe;
        float sgn = vertical ? -1.0 : 1.0;
        if (TestRoot1(code))
            AddRoot(r.x, sgn, cov, wgt);
        if (TestRoot2(code))
            AddRoot(r.y, -sgn, cov, wgt);
    }
}

// Adds the crossing of the straight segment p1-p2 (relative to the pixel), given in the frame
// of its ray (the ray runs along +x): it crosses when the sign bits of p1.y and p2.y differ, at
// x = p1.x - p1.y (p2.x - p1.x) / (p2.y - p1.y). A downward crossing adds on the horizontal ray,
// a leftward one subtracts on the vertical ray.
void AddSegment(float2 p1, float2 p2, float ppe, bool vertical, inout float cov, inout float wgt)
{
    if (((asuint(p1.y) ^ asuint(p2.y)) & 0x80000000u) != 0u)
    {
        float r = (p1.x - p1.y * (p2.x - p1.x) / (p2.y - p1.y)) * ppe;
        float sgn = vertical ? ((p2.y < 0.0) ? -1.0 : 1.0) : ((p1.y >= 0.0) ? 1.0 : -1.0);
        AddRoot(r, sgn, cov, wgt);
    }
}

// Walks the curve list of one band for the ray through pos (em, relative to the curve origin).
// The list is sorted by the curves' largest coordinate along the ray, largest first, so the walk
// stops at the first curve that lies wholly more than half a pixel behind the pixel. That test
// compares the texel coordinates with a limit formed once per walk, so a curve that stops the
// walk costs no subtraction, and the list position advances in place of a separate counter.
void WalkBand(CurveSampler curveTex, BandSampler bandTex, int2 glyphLoc, int2 headerLoc, float2 pos, float ppe,
    bool vertical, bool straight, inout float cov, inout float wgt)
{
    uint2 header = TexelLoad2D(bandTex, headerLoc).xy;
    int2 listLoc = CalcBandLoc(glyphLoc, int(header.y));
    int listEnd = listLoc.x + int(header.x);
    float limit = (vertical ? pos.y : pos.x) - 0.5 / ppe;
    float4 origin = float4(pos, pos);
    for (; listLoc.x < listEnd; listLoc.x++)
    {
        int2 curveLoc = int2(TexelLoad2D(bandTex, listLoc).xy);
        float4 t12 = TexelLoad2D(curveTex, curveLoc);
        float2 along = vertical ? t12.yw : t12.xz;
        if (straight)
        {
            if (max(along.x, along.y) < limit)
                break;
            float4 p12 = t12 - origin;
            if (vertical)
                AddSegment(p12.yx, p12.wz, ppe, true, cov, wgt);
            else
                AddSegment(p12.xy, p12.zw, ppe, false, cov, wgt);
        }
        else
        {
            float2 t3 = TexelLoad2D(curveTex, int2(curveLoc.x + 1, curveLoc.y)).xy;
            if (max(max(along.x, along.y), vertical ? t3.y : t3.x) < limit)
                break;
            AddCurve(t12 - origin, t3 - pos, ppe, vertical, cov, wgt);
        }
    }
}

// Coverage of the banded outline at loc (a glyph or one colour layer) for the pixel at pos.
// Under VORN_SUPER each ray direction is cast up to four times across the pixel, more often the
// smaller the pixel's em size; the sums are averaged, the weights keep their maximum.
float CalcBandedCoverage(CurveSampler curveTex, BandSampler bandTex, int2 loc, float2 pos, float2 ppe,
    float4 banding, int4 glyph)
{
    int2 bandMax = int2(glyph.z, glyph.w & 0xFF);
    bool straight = false;
#ifdef VORN_LINEAR
    straight = (glyph.w & 0x100) != 0;
#endif
    int2 samples = int2(1, 1);
#ifdef VORN_SUPER
    samples = clamp(int2(16.0 / ppe + 1.0), int2(1, 1), int2(4, 4));
#endif
    float2 spacing = 1.0 / (ppe * float2(samples));
    float xcov = 0.0;
    float xwgt = 0.0;
    float y = pos.y - spacing.y * float(samples.y - 1) * 0.5;
    for (int j = 0; j < samples.y; j++)
    {
        int band = clamp(int(y * banding.y + banding.w), 0, bandMax.y);
        WalkBand(curveTex, bandTex, loc, int2(loc.x + band, loc.y), float2(pos.x, y), ppe.x, false, straight,
            xcov, xwgt);
        y += spacing.y;
    }
    float ycov = 0.0;
    float ywgt = 0.0;
    float x = pos.x - spacing.x * float(samples.x - 1) * 0.5;
    for (int j = 0; j < samples.x; j++)
    {
        int band = clamp(int(x * banding.x + banding.z), 0, bandMax.x);
        WalkBand(curveTex, bandTex, loc, int2(loc.x + bandMax.y + 1 + band, loc.y), float2(x, pos.y), ppe.y, true,
            straight, ycov, ywgt);
        x += spacing.x;
    }
    return CalcCoverage(xcov / float(samples.y), ycov / float(samples.x), xwgt, ywgt, glyph.w);
}

// Coverage of a stroke piece: its k curves lie in consecutive curve texels from loc and are
// all walked, without bands, early stop or supersampling.
float CalcStrokeCoverage(CurveSampler curveTex, int2 loc, int curveCount, float2 pos, float2 ppe, int flags)
{
    float xcov = 0.0;
    float xwgt = 0.0;
    float ycov = 0.0;
    float ywgt = 0.0;
    for (int j = 0; j < curveCount; j++)
    {
        float4 p12 = TexelLoad2D(curveTex, int2(loc.x + j, loc.y)) - float4(pos, pos);
        float2 p3 = TexelLoad2D(curveTex, int2(loc.x + j + 1, loc.y)).xy - pos;
        AddCurve(p12, p3, ppe.x, false, xcov, xwgt);
        AddCurve(p12, p3, ppe.y, true, ycov, ywgt);
    }
    return CalcCoverage(xcov, ycov, xwgt, ywgt, flags);
}

// Colour of the glyph at em position pos before gradient and output: (vertex rgb, coverage),
// or under VORN_MULTICOLOR the composite of the colour layers listed in the layer table.
float4 RenderGlyph(CurveSampler curveTex, BandSampler bandTex, float2 pos, float2 ppe, float4 vertexColor,
    float4 banding, int4 glyph)
{
    int2 loc = glyph.xy;
#ifdef VORN_STROKE
    int strokeCount = (glyph.w >> 9) & 7;
    if (strokeCount != 0)
        return float4(vertexColor.rgb, CalcStrokeCoverage(curveTex, loc, strokeCount, pos, ppe, glyph.w));
#endif
#ifdef VORN_MULTICOLOR
    float4 color = float4(0.0, 0.0, 0.0, 0.0);
    int layerCount = int(TexelLoad2D(bandTex, loc).x);
    for (int i = 0; i < layerCount; i++)
    {
        int2 layerLoc = int2(TexelLoad2D(bandTex, int2(loc.x + 1 + 2 * i, loc.y)).xy);
        uint2 rgb = TexelLoad2D(bandTex, int2(loc.x + 2 + 2 * i, loc.y)).xy;
        float3 layerColor = float3(float(rgb.x & 0xFFu), float(rgb.x >> 8u), float(rgb.y & 0xFFu)) * (1.0 / 255.0);
        float c = CalcBandedCoverage(curveTex, bandTex, layerLoc, pos, ppe, banding, glyph);
        color = float4(lerp(color.rgb, layerColor, c), saturate(color.a + c));
    }
    return color;
#else
    return float4(vertexColor.rgb, CalcBandedCoverage(curveTex, bandTex, loc, pos, ppe, banding, glyph));
#endif
}

// The pixel's colour: the glyph's colour, times the gradient's colour, then the output form.
// texcoord is the pixel's em position relative to the curve origin.
float4 VornRender(CurveSampler curveTex, BandSampler bandTex, float2 texcoord, float4 vertexColor, float4 banding,
    int4 glyph)
{
    float2 ppe = 1.0 / fwidth(texcoord);
    float4 color = RenderGlyph(curveTex, bandTex, texcoord, ppe, vertexColor, banding, glyph);
#ifdef VORN_GRADIENT
    int mode = (glyph.w >> 13) & 7;
    if (mode != 0)
    {
        int2 g = int2(TexelLoad2D(bandTex, int2(glyph.x - 1, glyph.y)).xy);
        float4 geometry = TexelLoad2D(curveTex, g);
        float4 color1 = TexelLoad2D(curveTex, int2(g.x + 1, g.y));
        float4 color2 = TexelLoad2D(curveTex, int2(g.x + 2, g.y));
        float t;
        if (mode == 1)
            t = saturate(dot(geometry.xy, texcoord) + geometry.z);
        else
            t = min(length(texcoord * geometry.z - geometry.xy), 1.0);
        color *= lerp(color1, color2, t);
    }
#endif
    float a = color.a;
#if defined(VORN_COVERAGE)
    return float4(color.rgb * a, a * vertexColor.a);
#elif defined(VORN_INVERSE_COVERAGE)
    return float4(color.rgb * (1.0 - a), a * vertexColor.a);
#else
    return float4(color.rgb, a * vertexColor.a);
#endif
}
)";

// Binds the curve texture (float4 control points) at binding 0 or register t0 and the band texture
// (unsigned headers, lists, layer and gradient records) at binding 1 or t1, and reads the four
// varyings the vertex entry points write, at the same locations under Vulkan. VornRender takes
// fwidth of the texture coordinate, so it must receive the interpolated em coordinate unchanged
// for ppe to come out in pixels per em.
const char kPixelEntryPointsText[] = R"(
#ifdef VORN_GLSL
#ifdef VULKAN
layout(binding = 0) uniform CurveSampler curveTexture;
layout(binding = 1) uniform BandSampler bandTexture;
#else
uniform CurveSampler curveTexture;
uniform BandSampler bandTexture;
#endif
VORN_LOCATION(0) in float4 vresult_color;
VORN_LOCATION(1) in float2 vresult_texcoord;
VORN_LOCATION(2) flat in float4 vresult_banding;
VORN_LOCATION(3) flat in int4 vresult_glyph;
layout(location = 0) out float4 fcolor;

void main()
{
    fcolor = VornRender(curveTexture, bandTexture, vresult_texcoord, vresult_color, vresult_banding, vresult_glyph);
}
#else
Texture2D<float4> curveTexture : register(t0);
Texture2D<uint4> bandTexture : register(t1);
VORN_ROOT_SIGNATURE
float4 main(VertexStruct vresult) : SV_Target
{
    return VornRender(curveTexture, bandTexture, vresult.vresult_texcoord, vresult.vresult_color,
        vresult.vresult_banding, vresult.vresult_glyph);
}
#endif
)";

} // namespace Vorn
