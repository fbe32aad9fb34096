#pragma once
// The glyph-to-glyph relations of a Glyph: Kern (kerning values against other glyphs) and
// Sequence (one substitution of a feature that starts at the Glyph), built from Matches (the
// glyphs around or after it) and Rules (what replaces them).
#include "base/containers/InlineArray.h"
#include "compiler/typography/TypographyStructure.h"

namespace Vorn
{

// The first uint32 list names other glyphs, the first float list holds the kerning value
// against each, position by position. Further lists are written back but not used.
class KernStructure : public TypographyStructureBase
{
public:
    StructureLink listLink{this}; // in the Glyph's horizontalKerns or verticalKerns
    bool vertical = false;        // property "vertical"

    explicit KernStructure(bool verticalIn = false) : TypographyStructureBase('kern'), vertical(verticalIn) {}

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    // uint32 and float data, any number.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // 'ivgi' for a glyph of the first uint32 list outside the Font.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
    void ShiftGlyphIndices(uint32_t delta) override;

    // Count and elements of the first uint32 (float) child; 0 without one.
    int32_t GetGlyphs(const uint32_t** glyphs) const;
    int32_t GetValues(const float** values) const;
};

// Match kinds besides 0 (an input glyph following the Sequence's Glyph).
constexpr uint32_t kMatchBacktrack = 'bkwd';
constexpr uint32_t kMatchLookahead = 'frwd';
// Rule kinds: one glyph replacing the Glyph and every input glyph; (position, glyph) pairs.
constexpr uint32_t kRuleReplaceAll = 'rall';
constexpr uint32_t kRuleSubstitute = 'sbst';

// The part Match and Rule share: a kind and one non-empty uint32 list of glyph indices.
class SequencePartStructure : public TypographyStructureBase
{
public:
    StructureLink listLink{this}; // in its Sequence's matches or rules
    uint32_t kind = 0;            // property "kind"

    SequencePartStructure(uint32_t typeCode, uint32_t kindIn, bool pairedGlyphs)
        : TypographyStructureBase(typeCode), kind(kindIn), glyphsEndSubarrays(pairedGlyphs)
    {
    }

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    // uint32 data.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // Exactly one non-empty uint32 child ('MSSB', 'EXSB', 'IVDF') whose glyphs are glyphs of
    // the Font ('ivgi').
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void ShiftGlyphIndices(uint32_t delta) override;

    // Count and elements of the first uint32 child; 0 without one.
    int32_t GetGlyphs(const uint32_t** glyphs) const;

protected:
    // Only the last element of each subarray is a glyph (the others are positions).
    bool glyphsEndSubarrays;
};

// A glyph class (its one uint32 list) that matches one position.
class MatchStructure : public SequencePartStructure
{
public:
    explicit MatchStructure(uint32_t kindIn = 0) : SequencePartStructure('mtch', kindIn, false) {}

    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

// What replaces the matched input. The result glyph is the element at max(n - 1, 0) of its
// uint32 list, n being the list's subarray size; of (position, glyph) pairs only the glyphs are
// checked and shifted.
class RuleStructure : public SequencePartStructure
{
public:
    explicit RuleStructure(uint32_t kindIn = 0) : SequencePartStructure('rule', kindIn, true) {}

    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;

    // False without a uint32 child.
    bool GetResultGlyph(uint32_t* glyph) const;
};

class SequenceStructure : public TypographyStructureBase
{
public:
    StructureLink listLink{this}; // in the Glyph's sequences
    uint32_t feature = 0;         // property "feature"
    StructureList matches;        // its Match children, in child order
    StructureList rules;          // its Rule children, in child order

    explicit SequenceStructure(uint32_t featureIn = 0) : TypographyStructureBase('sequ'), feature(featureIn) {}

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    // uint32 data (ignored), Match and Rule.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // Resolves the children, then lists the Matches and Rules in child order.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
    // Through the lists, so an unresolved Sequence shifts nothing.
    void ShiftGlyphIndices(uint32_t delta) override;
    // {owner # match # match}.feature[element]
    bool DescribeForComment(InlineString& text, int32_t depth, int32_t elementIndex) const override;

    // A new Match (Rule) of the kind, listed and appended as the last child; the caller gives
    // it its uint32 list.
    MatchStructure* AddMatch(uint32_t kind);
    RuleStructure* AddRule(uint32_t kind);
    // The glyph of every listed Match whose list holds exactly one glyph.
    void CollectMatchGlyphs(InlineArray<uint32_t, 8>& glyphs) const;
    // The result glyph of every listed Rule that has a uint32 list.
    void CollectRuleResults(InlineArray<uint32_t, 8>& glyphs) const;
};

} // namespace Vorn
