// The builder operations of GlyphStructure: finding and adding the relations of one glyph.
#include "compiler/typography/AlternateStructures.h"
#include "compiler/typography/GlyphStructure.h"
#include "compiler/morvel/MorvelData.h"
#include "compiler/typography/SubstitutionStructures.h"

namespace Vorn
{

namespace
{

// A new uint32 list of the glyphs (count of them, in subarrays of arraySize).
UInt32Node* MakeGlyphList(int32_t count, const uint32_t* glyphs, int32_t arraySize = 0)
{
    // A count of 0 gives an empty list; values go in flat, arraySize only passed to the node.
    UInt32Node* list = new UInt32Node(arraySize);
    for (int32_t i = 0; i < count; ++i)
        list->values.Append(glyphs[i]);
    return list;
}

// Whether the list holds exactly the glyphs of the class, in order.
bool ListEquals(const StructureNode* node, const GlyphClass& glyphClass)
{
    // A missing child or a data node of another type counts as different.
    if (!node || node->type != kValueUInt32)
        return false;
    const UInt32Node* list = static_cast<const UInt32Node*>(node);
    if (list->values.count != glyphClass.count)
        return false;
    for (int32_t i = 0; i < glyphClass.count; ++i)
    {
        if (list->values[i] != glyphClass[i])
            return false;
    }
    return true;
}

// Passes count Matches of the kind whose lists equal the classes, from *link on; false when one
// differs or is missing.
bool PassMatchClasses(const ListLink** link, uint32_t kind, int32_t count, const GlyphClass* classes)
{
    // *link moves only past Matches that agreed, so on success it points just after the run, ready
    // for the next call.
    for (int32_t k = 0; k < count; ++k)
    {
        const MatchStructure* match = StructureList::Get<MatchStructure>(*link);
        if (!match || match->kind != kind || !ListEquals(match->GetFirstChild(), classes[k]))
            return false;
        *link = (*link)->next;
    }
    return true;
}

void AddMatchClasses(SequenceStructure* sequence, uint32_t kind, int32_t count, const GlyphClass* classes)
{
    // Each class becomes one Match with its glyphs as a flat list, the shape PassMatchClasses
    // compares.
    for (int32_t k = 0; k < count; ++k)
        sequence->AddMatch(kind)->AppendChild(MakeGlyphList(classes[k].count, classes[k].items));
}

AnchorStructure* FindAnchor(const StructureList& list, uint32_t anchorIndex)
{
    for (const ListLink* link = list.first; link; link = link->next)
    {
        AnchorStructure* anchor = StructureList::Get<AnchorStructure>(link);
        // The first anchor of the index in list order wins.
        if (anchor->index == anchorIndex)
            return anchor;
    }
    return nullptr;
}

} // namespace

void GlyphStructure::InsertAfterLastOfType(StructureNode* structure)
{
    // Children of one type stay together: the new one goes right after the last of its type, else
    // at the end.
    if (StructureNode* last = FindLastChildOfType(structure->type))
        InsertChildAfter(structure, last);
    else
        AppendChild(structure);
}

SequenceStructure* GlyphStructure::AddSequence(uint32_t feature)
{
    SequenceStructure* sequence = new SequenceStructure(feature);
    sequences.Append(&sequence->listLink);
    InsertAfterLastOfType(sequence);
    return sequence;
}

KernStructure* GlyphStructure::FindKern(uint32_t otherGlyph, bool vertical) const
{
    // Every Kern of the direction is searched, since one read from text may be any of several; the
    // Kern holding the glyph is returned, not its value.
    for (const ListLink* link = (vertical ? verticalKerns : horizontalKerns).first; link; link = link->next)
    {
        KernStructure* kern = StructureList::Get<KernStructure>(link);
        const uint32_t* glyphs = nullptr;
        int32_t count = kern->GetGlyphs(&glyphs);
        for (int32_t i = 0; i < count; ++i)
        {
            if (glyphs[i] == otherGlyph)
                return kern;
        }
    }
    return nullptr;
}

void GlyphStructure::AddKernPair(uint32_t otherGlyph, float value, bool vertical)
{
    StructureList& list = vertical ? verticalKerns : horizontalKerns;
    // Pairs always go into the first Kern of the direction, created when there is none; FindKern
    // is not consulted, so a pair already present is appended again.
    KernStructure* kern = list.GetFirst<KernStructure>();
    if (!kern)
    {
        kern = new KernStructure(vertical);
        list.Append(&kern->listLink);
        AppendChild(kern);
    }
    // A Kern read from text may lack either list; the pair then gets the missing one.
    UInt32Node* glyphs = static_cast<UInt32Node*>(kern->FindLastChildOfType(kValueUInt32));
    if (!glyphs)
    {
        glyphs = new UInt32Node;
        kern->AppendChild(glyphs);
    }
    FloatNode* values = static_cast<FloatNode*>(kern->FindLastChildOfType(kValueFloat));
    if (!values)
    {
        values = new FloatNode;
        kern->AppendChild(values);
    }
    // The n-th value belongs to the n-th glyph; the lists stay aligned only if they were aligned
    // before.
    glyphs->values.Append(otherGlyph);
    values->values.Append(value);
}

AlternateStructure* GlyphStructure::FindAlternate(uint32_t feature) const
{
    for (const ListLink* link = alternates.first; link; link = link->next)
    {
        AlternateStructure* alternate = StructureList::Get<AlternateStructure>(link);
        if (alternate->feature == feature)
            return alternate;
    }
    return nullptr;
}

UInt32Node* GlyphStructure::AddAlternate(uint32_t feature, uint32_t glyph)
{
    AlternateStructure* alternate = new AlternateStructure(feature);
    alternates.Append(&alternate->listLink);
    // Glyph 0 gives an Alternate with an empty list; the returned list lets the caller append
    // targets.
    UInt32Node* list = MakeGlyphList(glyph != 0 ? 1 : 0, &glyph);
    alternate->AppendChild(list);
    InsertAfterLastOfType(alternate);
    return list;
}

SequenceStructure* GlyphStructure::FindCompositionSequence(uint32_t feature, int32_t count,
                                                           const uint32_t* glyphs) const
{
    for (const ListLink* link = sequences.first; link; link = link->next)
    {
        SequenceStructure* sequence = StructureList::Get<SequenceStructure>(link);
        if (sequence->feature != feature)
            continue;
        int32_t position = 0;
        bool matching = true;
        for (const ListLink* matchLink = sequence->matches.first; matchLink && matching; matchLink = matchLink->next)
        {
            const MatchStructure* match = StructureList::Get<MatchStructure>(matchLink);
            // This check comes before the kind check, so once count glyphs are matched any further
            // Match, of any kind, rejects the sequence. Example: count 2 with glyphs a, b: Matches
            // [0:a][other:x][0:b] qualify, [0:a][0:b][other:x] do not.
            if (position >= count)
            {
                matching = false;
                break;
            }
            const UInt32Node* list = FindFirstUInt32Child(match);
            // Matches of another kind or without a list are skipped without using up a glyph.
            if (match->kind != 0 || !list)
                continue;
            // A kind-0 Match must hold exactly one glyph, equal to the one at this position.
            matching = list->values.count == 1 && list->values[0] == glyphs[position];
            ++position;
        }
        // Fewer compared Matches than count also fail, so [0:a] does not match a, b.
        if (matching && position == count)
            return sequence;
    }
    return nullptr;
}

void GlyphStructure::AddCompositionSequence(uint32_t feature, int32_t count, const uint32_t* glyphs, uint32_t result)
{
    SequenceStructure* sequence = AddSequence(feature);
    for (int32_t i = 0; i < count; ++i)
        sequence->AddMatch(0)->AppendChild(MakeGlyphList(1, glyphs + i));
    // One glyph per Match is the form FindCompositionSequence looks for, so the added sequence is
    // found again.
    sequence->AddRule(kRuleReplaceAll)->AppendChild(MakeGlyphList(1, &result));
}

SequenceStructure* GlyphStructure::FindContextualSubstitution(uint32_t feature, int32_t backtrackCount,
                                                              const GlyphClass* backtrack, int32_t lookaheadCount,
                                                              const GlyphClass* lookahead) const
{
    for (const ListLink* link = sequences.first; link; link = link->next)
    {
        SequenceStructure* sequence = StructureList::Get<SequenceStructure>(link);
        if (sequence->feature != feature)
            continue;
        const ListLink* matchLink = sequence->matches.first;
        // Backtrack Matches must come first, then lookahead ones, exactly as many of each as
        // given; Matches after them are not checked, so a sequence with extra trailing Matches
        // also counts.
        if (PassMatchClasses(&matchLink, kMatchBacktrack, backtrackCount, backtrack) &&
            PassMatchClasses(&matchLink, kMatchLookahead, lookaheadCount, lookahead))
            return sequence;
    }
    return nullptr;
}

void GlyphStructure::AddContextualSubstitution(uint32_t feature, int32_t backtrackCount, const GlyphClass* backtrack,
                                               int32_t lookaheadCount, const GlyphClass* lookahead,
                                               uint32_t substitute)
{
    SequenceStructure* sequence = AddSequence(feature);
    AddMatchClasses(sequence, kMatchBacktrack, backtrackCount, backtrack);
    AddMatchClasses(sequence, kMatchLookahead, lookaheadCount, lookahead);
    // The substitute is the second value of one pair, with 0 first, stored in subarrays of 2.
    const uint32_t pair[2] = {0, substitute};
    sequence->AddRule(kRuleSubstitute)->AppendChild(MakeGlyphList(2, pair, 2));
}

DecomposeStructure* GlyphStructure::GetDecomposition() const
{
    // Only the first Decompose is returned, though AddDecomposition appends another on each call.
    return decompositions.GetFirst<DecomposeStructure>();
}

void GlyphStructure::AddDecomposition(int32_t count, const uint32_t* glyphs)
{
    DecomposeStructure* decompose = new DecomposeStructure;
    decompositions.Append(&decompose->listLink);
    decompose->AppendChild(MakeGlyphList(count, glyphs));
    // Appended at the end of the children, not after the last Decompose.
    AppendChild(decompose);
}

AnchorStructure* GlyphStructure::FindBaseAnchor(uint32_t anchorIndex) const
{
    return FindAnchor(baseAnchors, anchorIndex);
}

AnchorStructure* GlyphStructure::FindMarkAnchor(uint32_t anchorIndex) const
{
    return FindAnchor(markAnchors, anchorIndex);
}

namespace
{

void AddAnchor(GlyphStructure* glyph, StructureList& list, bool base, uint32_t anchorIndex, const Point2& position)
{
    AnchorStructure* anchor = new AnchorStructure(base, anchorIndex);
    list.Append(&anchor->listLink);
    // The position is stored as one pair of floats, x then y.
    FloatNode* data = new FloatNode(2);
    data->values.Append(position.x);
    data->values.Append(position.y);
    anchor->AppendChild(data);
    // The anchor goes at the end of the children and of the given list, so FindAnchor finds an
    // earlier anchor of the same index first.
    glyph->AppendChild(anchor);
}

} // namespace

void GlyphStructure::AddBaseAnchor(uint32_t anchorIndex, const Point2& position)
{
    AddAnchor(this, baseAnchors, true, anchorIndex, position);
}

void GlyphStructure::AddMarkAnchor(uint32_t anchorIndex, const Point2& position)
{
    AddAnchor(this, markAnchors, false, anchorIndex, position);
}

} // namespace Vorn
