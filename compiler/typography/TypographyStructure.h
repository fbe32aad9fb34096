#pragma once
// TypographyStructureBase: base of every font structure (Font, Glyph and everything a Glyph
// holds). Each is a node of a graph whose edges, the GlyphLinks, join a structure that names
// glyphs by index to the Glyphs it names; the comment written after a Glyph head follows them
// backwards. Glyphs are always named by u32 index into their Font's glyph table.
#include "base/containers/Graph.h"
#include "base/text/InlineString.h"
#include "base/containers/LinkedList.h"
#include "compiler/morvel/MorvelData.h"
#include "compiler/morvel/MorvelStructure.h"

#include <cstdint>

namespace Vorn
{

class FontStructure;
class TypographyStructureBase;

// Entries a glyph table holds beyond its glyph count.
constexpr uint32_t kGlyphTableSpare = 10;
// Most glyphs of one Alternate, Decompose or Emoji that get links or layers.
constexpr int32_t kMaxLinkedGlyphs = 255;

// The graph node of a font structure, knowing its structure.
class TypographyGraphNode : public GraphNode
{
public:
    explicit TypographyGraphNode(TypographyStructureBase* owner) : structure(owner) {}
    TypographyStructureBase* const structure;
};

// A reference from a structure to a Glyph it names. elementIndex is the reference's position in
// the structure's glyph list, -1 where the list names a single glyph.
class GlyphLink : public GraphEdge
{
public:
    GlyphLink(TypographyStructureBase* referrer, TypographyStructureBase* glyph, int32_t element);
    int32_t elementIndex;

    TypographyStructureBase* GetReferrer() const { return static_cast<TypographyGraphNode*>(start)->structure; }
};

// Membership of a structure in a list that does not own it (a Glyph's Kerns, a Sequence's
// Matches, the document's Fonts). It leaves its list when the structure is destroyed.
class StructureLink : public ListLink
{
public:
    explicit StructureLink(StructureNode* owner) : structure(owner) {}
    StructureNode* const structure;
};

// A list of StructureLinks; destroying it frees the elements without deleting them.
class StructureList : public LinkedList
{
public:
    ~StructureList() { RemoveAll(); }

    void Append(StructureLink* link) { LinkedList::Append(link); }

    template <typename T>
    static T* Get(const ListLink* link)
    {
        return link ? static_cast<T*>(static_cast<const StructureLink*>(link)->structure) : nullptr;
    }
    template <typename T>
    T* GetFirst() const
    {
        return Get<T>(first);
    }
};

class TypographyStructureBase : public MorvelStructure
{
public:
    // Outgoing edges: links to the Glyphs this structure names; incoming: links from the
    // structures that name this one (only Glyphs receive them). Both lists own their links.
    TypographyGraphNode graph{this};

    explicit TypographyStructureBase(uint32_t typeCode);

    // Adds delta (modulo 2^32) to every glyph index the structure stores. The base form asks
    // the font structures among the children.
    virtual void ShiftGlyphIndices(uint32_t delta);
    // Appends a short description of the structure's role to text, for the comment after a
    // written Glyph head; true when it names several items the caller should put in
    // parentheses. The base form appends nothing.
    virtual bool DescribeForComment(InlineString& text, int32_t depth, int32_t elementIndex) const;
};

// The Font a structure belongs to: its nearest Font ancestor; null when it stands in none.
FontStructure* FindOwningFont(const StructureNode* structure);

// 'ivgi' when a glyph index of the list is not below the glyph count of the structure's Font.
// With step s > 1 only the elements at s - 1, 2s - 1, ... are glyph indices (the substitutes of
// (position, glyph) pairs). A structure in no Font has nothing to check against.
[[nodiscard]] ResultCode CheckGlyphIndices(const StructureNode* structure, const UInt32Node* list, int32_t step = 1);

// Adds delta to every step-th element of the list, starting at element step - 1.
void ShiftIndexList(UInt32Node* list, uint32_t delta, int32_t step = 1);

// Appends a description, in parentheses when it named several items.
void AppendDescription(InlineString& text, const TypographyStructureBase* structure, int32_t depth,
                       int32_t elementIndex);
// Appends the description of the Glyph that holds the structure (nothing outside a Glyph).
void AppendOwnerDescription(InlineString& text, const StructureNode* structure, int32_t depth);
// "[element]" when the element index is 0 or more.
void AppendElementIndex(InlineString& text, int32_t elementIndex);
// Appends the four bytes of a tag, most significant first; bytes that are not printable ASCII
// become '?', so that the comment stays on its line.
void AppendTag(InlineString& text, uint32_t tag);

// "uint32 {" + the elements in decimal read as signed 32-bit values + "}", or "uint32 {}".
void PutGlyphIndexList(MorvelTextBuffer& buffer, const UInt32Node* list);

} // namespace Vorn
