/*
 * Turns a Stroke's cap, join and miter properties and its float, Color and Dash children into the
 * run-time StrokeStyle, and writes the structure back as Morvel text. Resolve resets every field
 * it fills before reading, and points the style's dash array at the Dash's own float values.
 * ScaleStroke relies on Resolve having run: it copies those lengths, scaled, into dashLengths and
 * repoints the style at the copy. Both steps drop a pattern the dash walk cannot follow, which
 * leaves a solid stroke. WriteMorvel reads only the properties and children, never the resolved
 * style.
 */
#include "compiler/structures/StrokeStructure.h"

#include "compiler/morvel/MorvelData.h"
#include "compiler/morvel/MorvelTextBuffer.h"
#include "compiler/structures/StyleStructures.h"

namespace Vorn
{

namespace
{

// Whether the dash walk can follow the pattern: it advances by every period only when no entry
// is negative and the sum is positive, and it indexes entries with one byte.
bool IsDashPatternUsable(const float* lengths, int32_t count)
{
    if (count > StrokeStructure::kMaxDashCount)
        return false;
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        // The negated form rejects NaN as well as negative entries and infinity.
        if (!(lengths[i] >= 0.0f && lengths[i] <= FLT_MAX))
            return false;
        sum += lengths[i];
    }
    // A sum of finite entries can still overflow to infinity. Example: {0, 0} sums to zero and
    // fails, {3, 2} sums to 5 and passes. An empty pattern sums to zero and fails too.
    return sum > 0.0f && sum <= FLT_MAX;
}

void ClearDashes(StrokeStyle& style)
{
    // A count of zero with a null array is how a solid stroke is represented.
    style.dashCount = 0;
    style.dashArray = nullptr;
}

} // namespace

StrokeStructure::StrokeStructure() : MorvelStructure('strk'), cap("flat"), join("bevel")
{
    InitStrokeStyle(&strokeStyle);
}

bool StrokeStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type,
                                     void** value)
{
    // Hands out the member's address so the property parser writes the value straight into cap,
    // join or miter.
    if (identifier == "cap" || identifier == "join")
    {
        *type = kValueString;
        *value = identifier == "cap" ? &cap : &join;
        return true;
    }
    if (identifier == "miter")
    {
        *type = kValueFloat;
        *value = &miter;
        return true;
    }
    return false;
}

bool StrokeStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->type == kValueFloat || child->type == 'colr' || child->type == 'dash';
}

ResultCode StrokeStructure::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    // Reset before the children are read, so resolving again keeps no earlier width, scaled copy
    // or style.
    width = 1.0f;
    dashLengths.SetCount(0);
    InitStrokeStyle(&strokeStyle);
    // Any other cap text, including the default "flat", keeps the cap InitStrokeStyle set; join
    // likewise for anything but "round".
    if (cap == "triangle")
        strokeStyle.capType = 'TRIA';
    else if (cap == "square")
        strokeStyle.capType = 'SQUA';
    else if (cap == "round")
        strokeStyle.capType = 'ROND';
    if (join == "round")
        strokeStyle.joinType = 'ROND';
    strokeStyle.miterLimit = miter;

    bool hasColor = false;
    bool hasDash = false;
    for (const StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        // Each float child overwrites width, so the last one wins.
        if (const FloatNode* data = AsFloatNode(child))
        {
            if (data->values.count != 1)
                return kResultInvalidDataFormat;
            width = data->values[0];
        }
        else if (child->type == 'colr')
        {
            if (hasColor)
                return kResultExtraStructure;
            hasColor = true;
            // Only the first colour of the Color child is used.
            ColorRgba color = static_cast<const ColorStructure*>(child)->GetColor(0);
            strokeStyle.color[0] = color.red;
            strokeStyle.color[1] = color.green;
            strokeStyle.color[2] = color.blue;
            strokeStyle.color[3] = color.alpha;
        }
        else if (child->type == 'dash')
        {
            if (hasDash)
                return kResultExtraStructure;
            hasDash = true;
            for (const StructureNode* part = child->GetFirstChild(); part; part = part->GetNextSibling())
            {
                // Within a Dash the last Offset and the last float list win. dashArray points at
                // the node's own values until ScaleStroke replaces it with the scaled copy.
                if (part->type == 'ofst')
                    strokeStyle.dashOffset = static_cast<const OffsetStructure*>(part)->value;
                else if (const FloatNode* pattern = AsFloatNode(part))
                {
                    strokeStyle.dashCount = pattern->values.count;
                    strokeStyle.dashArray = pattern->values.items;
                }
            }
        }
    }
    if (!IsDashPatternUsable(strokeStyle.dashArray, strokeStyle.dashCount))
        ClearDashes(strokeStyle);
    return kResultOkay;
}

void StrokeStructure::ScaleStroke(float scale)
{
    // Example: width 2 at scale 0.5 gives 1, dash {4, 2} gives {2, 1}, and an offset of 3 becomes
    // 1.5.
    strokeStyle.width = scale * width;
    dashLengths.SetCount(0);
    for (int32_t i = 0; i < strokeStyle.dashCount; ++i)
        dashLengths.Append(scale * strokeStyle.dashArray[i]);
    // From here the style reads the scaled copy in dashLengths.
    strokeStyle.dashArray = dashLengths.items;
    strokeStyle.dashOffset *= scale;
    // Lengths that vanish in the scaling leave a pattern the dash walk cannot follow.
    if (!IsDashPatternUsable(strokeStyle.dashArray, strokeStyle.dashCount))
        ClearDashes(strokeStyle);
}

void StrokeStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine("Stroke", 0, buffer.FollowsContent());
    // A property is written only when it differs from the constructor's default. Example: cap
    // "round" alone gives Stroke (cap = "round"), and the separators adjust to whichever
    // properties come first.
    bool writeCap = !(cap == "flat");
    bool writeJoin = !(join == "bevel");
    bool writeMiter = !(miter == 4.0f);
    if (writeCap || writeJoin || writeMiter)
    {
        buffer.WriteText(" (");
        if (writeCap)
        {
            buffer.WriteText("cap = ");
            buffer.PutQuotedString(cap.GetText());
        }
        if (writeJoin)
        {
            buffer.WriteText(writeCap ? ", join = " : "join = ");
            buffer.PutQuotedString(join.GetText());
        }
        if (writeMiter)
        {
            buffer.WriteText(writeCap || writeJoin ? ", miter = " : "miter = ");
            buffer.PutFloat(miter);
        }
        buffer.PutChar(')');
    }
    buffer.PutChar('\n');
    buffer.OpenBlock();
    // The width as Resolve takes it: the last float child.
    const FloatNode* widthData = static_cast<const FloatNode*>(FindLastChildOfType(kValueFloat));
    // A width of exactly 1 matches the default Resolve uses, so it is left out.
    if (widthData && widthData->values.count == 1 && !(widthData->values[0] == 1.0f))
    {
        buffer.WriteLine("float {", 1, false);
        buffer.PutFloat(widthData->values[0]);
        buffer.WriteText("}\n");
    }
    WriteChildren(this, document, buffer);
    buffer.CloseBlock();
}

} // namespace Vorn
