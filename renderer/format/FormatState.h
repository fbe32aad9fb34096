#pragma once
// FormatState: how a stretch of text looks and is laid out. The caller fills one record
// (InitFormatState, then its own changes); format directives derive further states from it by
// CopyFormatState plus their changes. A state owns nothing: its three pointer fields are
// borrowed and shared by every copy.
#include <cstddef>
#include <cstdint>
#include <xmmintrin.h>

namespace Vorn
{

// The vertical colour gradient of one pass.
struct ColorGradient
{
    float color[4];  // linear RGBA (straight alpha) at gcoord[0]; the only colour when off
    float color2[4]; // linear RGBA at gcoord[1]
    float gcoord[2]; // y0, y1: em heights above the baseline
    uint8_t enabled; // the gradient is on (and takes effect only when y0 != y1)
};

// One drawing pass of the glyphs: main, shadow or outline.
struct PassStyle
{
    float offset[2]; // em units; see FormatState::main, shadow and outline
    ColorGradient gradient;
};

// Evaluation of a ColorGradient at em heights: colour = (1 - t) color + t second with
// t = clamp((y - start) * rate, 0, 1).
struct GradientRamp
{
    float first[4];
    float second[4];
    float start;
    float rate;
};

// With the gradient off, or with y0 == y1 (NaN counts as different), second = first, start 0
// and rate 1, so every height gives the first colour.
// The colours are moved as whole vectors, so that the writers read back what was stored
// in one piece.
inline GradientRamp MakeGradientRamp(const ColorGradient& gradient)
{
    GradientRamp ramp;
    const float y0 = gradient.gcoord[0];
    const float y1 = gradient.gcoord[1];
    const bool on = gradient.enabled != 0 && !(y0 == y1);
    const __m128 first = _mm_loadu_ps(gradient.color);
    _mm_storeu_ps(ramp.first, first);
    _mm_storeu_ps(ramp.second, on ? _mm_loadu_ps(gradient.color2) : first);
    ramp.start = on ? y0 : 0.0f;
    ramp.rate = on ? 1.0f / (y1 - y0) : 1.0f;
    return ramp;
}

// t = clamp((y - start) rate, 0, 1) in each lane of y; NaN gives 0.
inline __m128 GradientRampWeights(const GradientRamp& ramp, __m128 y)
{
    const __m128 t = _mm_mul_ps(_mm_sub_ps(y, _mm_set1_ps(ramp.start)), _mm_set1_ps(ramp.rate));
    return _mm_and_ps(_mm_cmpgt_ps(t, _mm_setzero_ps()), _mm_min_ps(t, _mm_set1_ps(1.0f)));
}

// (1 - t) first + t second, per channel, for t in every lane.
inline __m128 GradientRampMix(const GradientRamp& ramp, __m128 t)
{
    return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), t), _mm_loadu_ps(ramp.first)),
                      _mm_mul_ps(t, _mm_loadu_ps(ramp.second)));
}

// The colour at em height y.
inline __m128 GradientRampColor(const GradientRamp& ramp, float y)
{
    return GradientRampMix(ramp, GradientRampWeights(ramp, _mm_set1_ps(y)));
}

// The colours at the two heights y0 and y1, with one weight computation.
inline void GradientRampColors(const GradientRamp& ramp, float y0, float y1, __m128& color0, __m128& color1)
{
    const __m128 t = GradientRampWeights(ramp, _mm_setr_ps(y0, y1, y0, y1));
    color0 = GradientRampMix(ramp, _mm_shuffle_ps(t, t, _MM_SHUFFLE(0, 0, 0, 0)));
    color1 = GradientRampMix(ramp, _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 1, 1, 1)));
}

inline void EvaluateGradientRamp(const GradientRamp& ramp, float y, float color[4])
{
    _mm_storeu_ps(color, GradientRampColor(ramp, y));
}

// kFormat* bits of FormatState::flags.
constexpr uint32_t kFormatDirectives = 0x1;
constexpr uint32_t kFormatClipX = 0x2;
constexpr uint32_t kFormatClipY = 0x4; // only together with kFormatClipX
constexpr uint32_t kFormatNoKern = 0x10;
constexpr uint32_t kFormatNoMark = 0x20;
constexpr uint32_t kFormatNoDecompose = 0x40;
constexpr uint32_t kFormatNoSequences = 0x80;
constexpr uint32_t kFormatNoAlternates = 0x100;
constexpr uint32_t kFormatNoLayers = 0x200;
constexpr uint32_t kFormatLayerMultiply = 0x400;
constexpr uint32_t kFormatJustify = 0x1000;
constexpr uint32_t kFormatRightToLeft = 0x2000;
constexpr uint32_t kFormatBidi = 0x4000;
constexpr uint32_t kFormatAlternateAdvance = 0x8000;
constexpr uint32_t kFormatGrid = 0x10000;
constexpr uint32_t kFormatParagraph = 0x20000;
constexpr uint32_t kFormatTabs = 0x40000;
constexpr uint32_t kFormatSoftHyphen = 0x80000;
constexpr uint32_t kFormatNoWrap = 0x100000;

// Permission bits of FormatState::permissionMask, one per group of format directives.
constexpr uint32_t kPermitFont = 0x1;
constexpr uint32_t kPermitSize = 0x2;
constexpr uint32_t kPermitStretch = 0x4;
constexpr uint32_t kPermitTrack = 0x8;
constexpr uint32_t kPermitSkew = 0x10;
constexpr uint32_t kPermitScale = 0x20;
constexpr uint32_t kPermitOffset = 0x40;
constexpr uint32_t kPermitColor = 0x80;
constexpr uint32_t kPermitGradient = 0x100;   // "gcoord", "grad"
constexpr uint32_t kPermitAlignment = 0x200;  // "left", "right", "center", "just"
constexpr uint32_t kPermitLead = 0x400;
constexpr uint32_t kPermitParagraph = 0x800;  // "pspace", "margin", "indent"
constexpr uint32_t kPermitTab = 0x1000;
constexpr uint32_t kPermitKern = 0x2000;
constexpr uint32_t kPermitMark = 0x4000;
constexpr uint32_t kPermitDecompose = 0x8000;
constexpr uint32_t kPermitSequences = 0x10000; // "seq" and the ligature features
constexpr uint32_t kPermitAlternates = 0x20000; // "alt", "style" and the alternate features
constexpr uint32_t kPermitLayers = 0x40000;    // "lay", "laymul"
constexpr uint32_t kPermitDecoration = 0x80000; // "under", "strike"
constexpr uint32_t kPermitScript = 0x100000;
constexpr uint32_t kPermitGrid = 0x200000;

// Sequence-rule features of ligatureFlags.
constexpr uint32_t kLigatureComp = 0x1;
constexpr uint32_t kLigatureSlig = 0x2;
constexpr uint32_t kLigatureRlig = 0x4;
constexpr uint32_t kLigatureDlig = 0x8;
constexpr uint32_t kLigatureHlig = 0x10;
constexpr uint32_t kLigatureAfrc = 0x100;

// Substitution features of alternateFlags.
constexpr uint32_t kAlternateStyle = 0x1; // stylistic set FormatState::stylisticSet
constexpr uint32_t kAlternateHistorical = 0x2;
constexpr uint32_t kAlternateSmallCap = 0x4;
constexpr uint32_t kAlternateCapSmall = 0x8;
constexpr uint32_t kAlternateTitling = 0x10;
constexpr uint32_t kAlternateUnicase = 0x20;
constexpr uint32_t kAlternateCaseForm = 0x40;
constexpr uint32_t kAlternateSlashZero = 0x80;
constexpr uint32_t kAlternateHyphenMinus = 0x100;
constexpr uint32_t kAlternateFraction = 0x200;
constexpr uint32_t kAlternateDtls = 0x400;
constexpr uint32_t kAlternateLining = 0x10000;
constexpr uint32_t kAlternateOldStyle = 0x20000;
constexpr uint32_t kAlternateTabularFigures = 0x40000;
constexpr uint32_t kAlternateProportionalFigures = 0x80000;
constexpr uint32_t kAlternateSub = 0x100000;
constexpr uint32_t kAlternateSup = 0x200000;
constexpr uint32_t kAlternateInferior = 0x400000;
constexpr uint32_t kAlternateOrdinal = 0x800000;

// Alignment and effect codes.
constexpr uint32_t kAlignLeft = 'LEFT';
constexpr uint32_t kAlignRight = 'RGHT';
constexpr uint32_t kAlignCenter = 'CENT'; // any value but 'LEFT' and 'RGHT' centres
constexpr uint32_t kEffectShadow = 'SHAD';
constexpr uint32_t kEffectOutline = 'OTLN';
constexpr uint32_t kEffectOutlineShadow = 'OLSH';

struct FormatState
{
    uint32_t font;          // font key: the FontMap row whose key equals it
    float size;             // em size, layout units
    float stretch;          // extra factor on the horizontal scale
    float track;            // extra advance after every glyph, em units of the run
    float skew;             // x shift per em of height
    float scale[2];         // x, y factors on top of size
    PassStyle main;         // offset: +x right, +y up, scaled with the run
    uint32_t alignment;     // kAlign*
    float lead;             // line advance as a multiple of size
    float pspace;           // space after a paragraph end, multiple of size (kFormatParagraph)
    float margin[2];        // left, right (kFormatParagraph)
    float indent;           // first-line indent (kFormatParagraph)
    float tab;              // tab stop distance, layout units (kFormatTabs)
    float tabOrigin;        // em offset of the tab grid
    uint32_t flags;         // kFormat*
    uint32_t renderFlags;   // shader variant and blending bits
    uint32_t geometryType;  // kGeometryQuad, kGeometryPolygon or kGeometryRect
    uint32_t permissionMask; // kPermit*: directive groups that may act
    uint32_t ligatureFlags; // kLigature*
    uint32_t alternateFlags; // kAlternate*
    uint32_t stylisticSet;  // 1-20, matched against substitution key top bytes
    int32_t scriptLevel;    // > 0 superscript levels, < 0 subscript levels
    uint8_t underline;
    uint8_t strike;
    int32_t justifyCount;
    const uint32_t* justifyList; // borrowed: ascending code points that take justification space
    uint32_t objectBase;    // first code point of the inline objects
    uint32_t objectCount;
    const float* objectWidths; // borrowed: layout width per inline object
    uint32_t effect;        // 0 or kEffect*: passes drawn before the glyphs
    PassStyle shadow;       // offset times the run's vertical scale, +y down
    PassStyle outline;      // likewise
    float outputScale[2];   // multiplies glyph matrices and pens when vertices are written
    float outputOffset[2];  // added to every vertex position
    float clip[4];          // x min, x max, y min, y max, layout units, y down
    int32_t missingGlyph;   // drawn for unmapped characters; negative counts as 0
    const FormatState* resetFormat; // borrowed: what "reset" restores; null = the text's first state
};

static_assert(sizeof(ColorGradient) == 44);
static_assert(sizeof(PassStyle) == 52);
static_assert(sizeof(FormatState) == 328 || sizeof(void*) != 8);

// Writes every field's default.
void InitFormatState(FormatState& format);

// Copies every field; the pointer fields are copied as pointers. Returns destination.
FormatState& CopyFormatState(FormatState& destination, const FormatState& source);

} // namespace Vorn
