#pragma once
// GlyphStructure: one glyph of a Font. Its outline is the geometry among its children (also
// inside Groups) plus the outlines of the glyphs its Components name; it carries its metrics,
// its colour layers (one Emoji) and its relations to other glyphs, which it keeps in lists so
// that they are found without a walk over the children. Resolving registers it in its Font's
// glyph table; FinishGlyph gathers its curves once the whole document has resolved.
#include "base/geometry/Bezier.h"
#include "base/geometry/Box.h"
#include "base/containers/InlineArray.h"
#include "base/math/Vector.h"
#include "compiler/typography/TypographyStructure.h"

#include <cstdint>

namespace Vorn
{

class AlternateStructure;
class AnchorStructure;
class CaretStructure;
class ComponentStructure;
class DecomposeStructure;
class EmojiStructure;
class KernStructure;
class SequenceStructure;

// Deepest chain of glyphs that Components may follow from one glyph.
constexpr int32_t kMaxComponentDepth = 64;
// Most glyph visits plus curves that one glyph may gather through its Components, and that all
// the glyphs of one Font may gather through theirs. A glyph's own outline does not count.
constexpr int64_t kMaxGlyphGatherItems = int64_t(1) << 16;
constexpr int64_t kMaxFontGatherItems = int64_t(1) << 24;

// A glyph class of a contextual substitution: the glyphs any of which matches one position.
using GlyphClass = InlineArray<uint32_t, 8>;

class GlyphStructure : public TypographyStructureBase
{
public:
    uint32_t index = 0;                  // property "index"
    InlineArray<uint32_t, 4> codePoints; // mapped to this glyph, ascending; set by FinishFont
    float advance[2] = {0.0f, 0.0f};     // horizontal, vertical; from the Advance child
    float bearing[2] = {0.0f, 0.0f};     // left, top; from the Bearing child
    CaretStructure* caret = nullptr;
    EmojiStructure* emoji = nullptr;
    StructureList horizontalKerns;
    StructureList verticalKerns;
    StructureList alternates;
    StructureList sequences;
    StructureList decompositions;
    StructureList baseAnchors;
    StructureList markAnchors;
    InlineArray<QuadraticBezier2, 0> curves; // gathered by FinishGlyph
    Box2 bounds{0.0f, 0.0f, 0.0f, 0.0f};   // of the gathered curves; all zero without curves

    explicit GlyphStructure(uint32_t glyphIndex = 0) : TypographyStructureBase('glyf'), index(glyphIndex) {}
    // Leaves its Font's glyph table when it stands there.
    ~GlyphStructure() override;

    // "index".
    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    // Geometry, Advance, Alternate, Anchor, Bearing, Caret, Component, Decompose, Emoji, Group,
    // Instance, Kern, Name, Sequence.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // Resolves the children, enters the glyph table ('ivgi' outside the glyph count, 'IVST'
    // outside a Font) and files its children into the lists ('EXSB' for a second Caret or
    // Emoji).
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    // "Glyph (index = n)" with a comment naming the glyph, then the child structures.
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
    void ShiftGlyphIndices(uint32_t delta) override;
    // Its code points and, up to two references deep, the structures naming it; "<index>"
    // when there is neither.
    bool DescribeForComment(InlineString& text, int32_t depth, int32_t elementIndex) const override;

    // Builder operations. Each new structure is both a child (written, resolved) and listed.
    SequenceStructure* AddSequence(uint32_t feature);
    KernStructure* FindKern(uint32_t otherGlyph, bool vertical) const;
    // Collects the pairs of one direction in the first Kern of that direction.
    void AddKernPair(uint32_t otherGlyph, float value, bool vertical);
    AlternateStructure* FindAlternate(uint32_t feature) const;
    // A new Alternate with the one glyph (none for glyph 0); returns its list for more.
    UInt32Node* AddAlternate(uint32_t feature, uint32_t glyph);
    SequenceStructure* FindCompositionSequence(uint32_t feature, int32_t count, const uint32_t* glyphs) const;
    // This glyph followed by the glyphs becomes the result glyph.
    void AddCompositionSequence(uint32_t feature, int32_t count, const uint32_t* glyphs, uint32_t result);
    SequenceStructure* FindContextualSubstitution(uint32_t feature, int32_t backtrackCount,
                                                  const GlyphClass* backtrack, int32_t lookaheadCount,
                                                  const GlyphClass* lookahead) const;
    // This glyph becomes the substitute between the backtrack and lookahead classes.
    void AddContextualSubstitution(uint32_t feature, int32_t backtrackCount, const GlyphClass* backtrack,
                                   int32_t lookaheadCount, const GlyphClass* lookahead, uint32_t substitute);
    DecomposeStructure* GetDecomposition() const;
    void AddDecomposition(int32_t count, const uint32_t* glyphs);
    AnchorStructure* FindBaseAnchor(uint32_t anchorIndex) const;
    AnchorStructure* FindMarkAnchor(uint32_t anchorIndex) const;
    void AddBaseAnchor(uint32_t anchorIndex, const Point2& position);
    void AddMarkAnchor(uint32_t anchorIndex, const Point2& position);

private:
    // Inserts a new structure after the last child of its type, or appends it.
    void InsertAfterLastOfType(StructureNode* structure);
};

// Gathers the glyph's curves, and through its Components those of the glyphs they name, into
// curves, then computes bounds and moves the outline onto a positive left bearing. 'cmdp' or
// 'cmsz' when Components nest deeper than kMaxComponentDepth or gather more than the budgets
// allow; the glyph then has no curves. The font may be null (no Components are followed).
[[nodiscard]] ResultCode FinishGlyph(GlyphStructure* glyph, FontStructure* font);

} // namespace Vorn
