/*
 * Registers a glyph in its Font's glyph table, files its children into per-kind lists, writes it
 * back as Morvel text and gathers its outline. Resolve must run before the lists, advance,
 * bearing, caret or emoji are read. FinishGlyph runs afterwards: GatherGlyphCurves and
 * GatherComponentCurves call each other, and a GatherState carries the output array, the stack of
 * glyphs being followed and the budgets. The per-glyph budget starts fresh for each glyph, while
 * the Font's gatherBudget is shared by every glyph of that Font.
 */
#include "compiler/typography/GlyphStructure.h"

#include "base/text/NumberText.h"
#include "compiler/typography/AlternateStructures.h"
#include "compiler/typography/ColorGlyphStructures.h"
#include "compiler/typography/FontMetricStructures.h"
#include "compiler/typography/FontStructure.h"
#include "compiler/structures/GeometryStructure.h"
#include "compiler/morvel/MorvelTextBuffer.h"
#include "compiler/typography/SubstitutionStructures.h"

#include <cmath>

namespace Vorn
{

GlyphStructure::~GlyphStructure()
{
    // The slot is cleared only when it still points at this glyph, so a different glyph that has
    // since taken the same index stays registered.
    FontStructure* font = FindOwningFont(this);
    if (font && index < font->glyphTableSize && font->glyphTable[index] == this)
        font->glyphTable[index] = nullptr;
}

bool GlyphStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type, void** value)
{
    return MatchProperty(identifier, "index", kValueUInt32, &index, type, value);
}

bool GlyphStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    switch (child->type)
    {
    case 'advc':
    case 'altr':
    case 'anch':
    case 'bear':
    case 'cart':
    case 'comp':
    case 'dcmp':
    case 'emoj':
    case 'grup':
    case 'inst':
    case 'kern':
    case 'name':
    case 'sequ':
        return true;
    default:
        return child->baseType == kBaseTypeGeometry;
    }
}

ResultCode GlyphStructure::Resolve(StructureDocument* document)
{
    // Children resolve first, so the Advance, Bearing, Kern and other children are ready before
    // their values are read below.
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    StructureNode* parentNode = GetParent();
    if (!parentNode || parentNode->type != 'font')
        return kResultInvalidStructure;
    FontStructure* font = static_cast<FontStructure*>(parentNode);
    if (index >= font->glyphCount)
        return kResultInvalidGlyphIndex;
    // The table is grown to the glyph count first; index has already been checked to lie below it.
    GrowGlyphTable(font, font->glyphCount);
    font->glyphTable[index] = this;

    // Everything filled from the children is reset, so resolving again rebuilds the lists instead
    // of appending duplicates.
    advance[0] = advance[1] = 0.0f;
    bearing[0] = bearing[1] = 0.0f;
    caret = nullptr;
    emoji = nullptr;
    StructureList* lists[] = {&horizontalKerns, &verticalKerns, &alternates, &sequences,
                              &decompositions, &baseAnchors, &markAnchors};
    for (StructureList* list : lists)
        list->RemoveAll();
    for (StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        switch (child->type)
        {
        case 'advc':
            // A second Advance or Bearing is not an error; the last one in child order wins.
            static_cast<AdvanceStructure*>(child)->GetValues(advance);
            break;
        case 'bear':
            static_cast<BearingStructure*>(child)->GetValues(bearing);
            break;
        case 'cart':
            if (caret)
                return kResultExtraStructure;
            caret = static_cast<CaretStructure*>(child);
            break;
        case 'emoj':
            if (emoji)
                return kResultExtraStructure;
            emoji = static_cast<EmojiStructure*>(child);
            break;
        case 'kern':
        {
            KernStructure* kern = static_cast<KernStructure*>(child);
            (kern->vertical ? verticalKerns : horizontalKerns).Append(&kern->listLink);
            break;
        }
        case 'altr':
            alternates.Append(&static_cast<AlternateStructure*>(child)->listLink);
            break;
        case 'sequ':
            sequences.Append(&static_cast<SequenceStructure*>(child)->listLink);
            break;
        case 'dcmp':
            decompositions.Append(&static_cast<DecomposeStructure*>(child)->listLink);
            break;
        case 'anch':
        {
            AnchorStructure* anchor = static_cast<AnchorStructure*>(child);
            (anchor->base ? baseAnchors : markAnchors).Append(&anchor->listLink);
            break;
        }
        default:
            break;
        }
    }
    return kResultOkay;
}

void GlyphStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine("Glyph (index = ", 0, buffer.FollowsContent());
    // The unsigned index is printed as a signed 32-bit value.
    buffer.PutInt32(int32_t(index));
    buffer.WriteText(")\t\t// ");
    InlineString description;
    // Depth 0 lets the description follow referrers two levels up.
    DescribeForComment(description, 0, -1);
    buffer.WriteText(description.GetText());
    buffer.PutChar('\n');
    buffer.OpenBlock();
    WriteChildren(this, document, buffer);
    buffer.CloseBlock();
}

void GlyphStructure::ShiftGlyphIndices(uint32_t delta)
{
    index += delta;
    // The base class then passes the shift on to every typography child.
    TypographyStructureBase::ShiftGlyphIndices(delta);
}

bool GlyphStructure::DescribeForComment(InlineString& text, int32_t depth, int32_t) const
{
    bool several = false;
    for (uint32_t codePoint : codePoints)
    {
        // The separator goes in whenever the text already holds something, including text the
        // caller passed in.
        if (!text.IsEmpty())
        {
            text += ", ";
            several = true;
        }
        char hex[8];
        text += "U+";
        // Code points above the Basic Multilingual Plane get their bits above 16 written before
        // the low 16 bits.
        if (codePoint > 0xFFFF)
            text += FormatHex8(hex, codePoint >> 16);
        text += FormatHex16(hex, codePoint & 0xFFFF);
    }
    // Referrers are followed only while depth is 0 or 1, which caps the recursion even when glyphs
    // refer to each other in a cycle.
    if (depth < 2)
    {
        for (GraphEdge* edge = graph.GetFirstIncomingEdge(); edge; edge = edge->GetNextIncomingEdge())
        {
            if (!text.IsEmpty())
            {
                text += ", ";
                several = true;
            }
            const GlyphLink* link = static_cast<const GlyphLink*>(edge);
            // The referrer describes itself one level deeper and is given the element index stored
            // on the link.
            link->GetReferrer()->DescribeForComment(text, depth + 1, link->elementIndex);
        }
    }
    if (text.IsEmpty())
    {
        text += '<';
        text += (long long)index;
        text += '>';
    }
    return several;
}

namespace
{

// One glyph's gathering: where the curves go, which glyphs are being followed, and what the
// glyph may still gather.
struct GatherState
{
    FontStructure* font;
    InlineArray<QuadraticBezier2, 0>& curves;
    InlineArray<uint32_t, 4> visitStack;
    // Starts at kMaxGlyphGatherItems for each glyph that FinishGlyph gathers.
    int64_t glyphBudget;

    // Takes items from both budgets; false once either is overdrawn.
    bool Spend(int64_t items)
    {
        glyphBudget -= items;
        if (font)
            font->gatherBudget -= items;
        // Both counters are charged before the check, so an overdrawn Font budget stays negative
        // for the glyphs that come after. For example, reaching a glyph with 10 curves through a
        // Component costs 1 for the visit plus 10 for its curves.
        return glyphBudget >= 0 && (!font || font->gatherBudget >= 0);
    }
};

ResultCode GatherGlyphCurves(const GlyphStructure* glyph, GatherState& state);

ResultCode GatherComponentCurves(const ComponentStructure* component, GatherState& state)
{
    // An explicit glyphList is used when set; otherwise the first uint32 child names the glyphs.
    const UInt32Node* list = component->glyphList ? component->glyphList : FindFirstUInt32Child(component);
    // Without a Font the glyph indices cannot be looked up, so a null font follows no Components.
    if (!list || !state.font)
        return kResultOkay;
    for (uint32_t glyphIndex : list->values)
    {
        bool visiting = false;
        for (uint32_t visited : state.visitStack)
            visiting |= visited == glyphIndex;
        // A glyph named again while it gathers (directly or through others) adds nothing more.
        const GlyphStructure* glyph = state.font->GetGlyph(glyphIndex);
        if (visiting || !glyph)
            continue;
        // Only the curves appended by this recursive call are transformed. For nested Components
        // the inner matrix is applied first, and the outer one on the way back up.
        int32_t first = state.curves.count;
        VORN_RETURN_IF_ERROR(GatherGlyphCurves(glyph, state));
        for (int32_t i = first; i < state.curves.count; ++i)
        {
            QuadraticBezier2& curve = state.curves[i];
            curve.p0 = component->matrix * curve.p0;
            curve.p1 = component->matrix * curve.p1;
            curve.p2 = component->matrix * curve.p2;
        }
    }
    return kResultOkay;
}

ResultCode GatherGlyphCurves(const GlyphStructure* glyph, GatherState& state)
{
    // The stack holds the chain of glyphs being followed, so at 64 entries a further glyph fails
    // with 'cmdp'.
    if (state.visitStack.count >= kMaxComponentDepth)
        return kResultComponentDepth;
    // Only what Components bring in can multiply; the finished glyph's own outline is as large
    // as the text that holds it, however large that is.
    bool throughComponent = state.visitStack.count != 0;
    if (throughComponent && !state.Spend(1))
        return kResultComponentSize;
    state.visitStack.Append(glyph->index);
    // The walk enters Groups through NextInSubtree. Any other node is stepped over together with
    // its subtree, so geometry nested inside non-Group children is not gathered.
    const TreeNode* node = glyph->firstChild;
    while (node)
    {
        const StructureNode* structure = static_cast<const StructureNode*>(node);
        if (structure->type == 'grup')
        {
            node = glyph->NextInSubtree(node);
            continue;
        }
        if (structure->baseType == kBaseTypeGeometry)
        {
            const InlineArray<QuadraticBezier2, 0>& own = static_cast<const GeometryStructureBase*>(structure)->curves;
            // The visit has already been charged; the curves are charged on top, one item per
            // curve.
            if (throughComponent && !state.Spend(own.count))
                return kResultComponentSize;
            for (const QuadraticBezier2& curve : own)
                state.curves.Append(curve);
        }
        node = glyph->NextSkippingChildren(node);
    }
    // Components are followed only among the direct children, after the glyph's own outline, so a
    // Component inside a Group is not followed.
    for (const StructureNode* child = glyph->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->type == 'comp')
            VORN_RETURN_IF_ERROR(GatherComponentCurves(static_cast<const ComponentStructure*>(child), state));
    }
    // The glyph is popped only on success. A failure leaves the stack as it is, which is harmless
    // because the whole gather then stops.
    state.visitStack.SetCount(state.visitStack.count - 1);
    return kResultOkay;
}

} // namespace

ResultCode FinishGlyph(GlyphStructure* glyph, FontStructure* font)
{
    // Curves and bounds are reset first, so a glyph without geometry, or one whose gather fails,
    // ends with no curves and all-zero bounds.
    glyph->curves.SetCount(0);
    glyph->bounds = Box2(0.0f, 0.0f, 0.0f, 0.0f);
    GatherState state{font, glyph->curves, {}, kMaxGlyphGatherItems};
    ResultCode result = GatherGlyphCurves(glyph, state);
    if (result != kResultOkay)
    {
        glyph->curves.SetCount(0);
        return result;
    }
    if (glyph->curves.count == 0)
        return kResultOkay;

    constexpr float kInfinity = __builtin_huge_valf();
    Box2 bounds(kInfinity, kInfinity, -kInfinity, -kInfinity);
    float minX = kInfinity;
    for (const QuadraticBezier2& curve : glyph->curves)
    {
        // The bounds come from each curve's own extent, while minX takes the control points too;
        // the two can differ where a control point lies outside the curve.
        bounds.Union(curve.CalcBounds());
        minX = std::fmin(minX, std::fmin(curve.p0.x, std::fmin(curve.p1.x, curve.p2.x)));
    }
    // A positive left bearing places the leftmost point of the outline, control points
    // included, on the bearing.
    if (glyph->bearing[0] > 0.0f)
    {
        float shift = glyph->bearing[0] - minX;
        // Shifts smaller than 2^-12 are skipped. For example, with a bearing of 50 and a leftmost
        // point at 30, every x moves by 20, and the bounds move with it.
        if (std::fabs(shift) >= 0.000244140625f)
        {
            bounds.min.x += shift;
            bounds.max.x += shift;
            for (QuadraticBezier2& curve : glyph->curves)
            {
                curve.p0.x += shift;
                curve.p1.x += shift;
                curve.p2.x += shift;
            }
        }
    }
    glyph->bounds = bounds;
    return kResultOkay;
}

} // namespace Vorn
