/*
 * Holds the Fill structure, which reads a rule property and at most one Color and one Gradient
 * child and, on resolve, rebuilds fillStyle from them. Resolve must come before TransformGradient
 * or ScaleGradient, because it resets fillStyle and would undo their changes. TransformGradient
 * moves the gradient by a transform, optionally from object units of a local box. ScaleGradient
 * applies a uniform scale plus offset to the result.
 */
#include "compiler/structures/FillStructure.h"

#include "compiler/morvel/MorvelTextBuffer.h"
#include "compiler/structures/StyleStructures.h"

namespace Vorn
{

namespace
{

void CopyColor(const ColorRgba& color, float out[4])
{
    out[0] = color.red;
    out[1] = color.green;
    out[2] = color.blue;
    out[3] = color.alpha;
}

} // namespace

// The default rule "nonzero" is the same one WriteMorvel leaves out, so a default Fill writes back
// without a rule.
FillStructure::FillStructure() : MorvelStructure('fill'), rule("nonzero")
{
    InitFillStyle(&fillStyle);
    fillStyle.gradientCenter[0] = fillStyle.gradientCenter[1] = 0.0f;
    fillStyle.gradientRadius = 0.0f;
}

bool FillStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type, void** value)
{
    if (!(identifier == "rule"))
        return false;
    *type = kValueString;
    *value = &rule;
    return true;
}

bool FillStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->type == 'colr' || child->type == 'grad';
}

ResultCode FillStructure::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    InitFillStyle(&fillStyle);
    objectUnits = false;
    // Any rule text other than "evenodd" keeps the rule that InitFillStyle set.
    if (rule == "evenodd")
        fillStyle.fillRule = kFillEvenOdd;
    bool hasColor = false;
    bool hasGradient = false;
    for (const StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->type == 'colr')
        {
            // A second Color or a second Gradient stops the resolve with an error, leaving
            // fillStyle half-built.
            if (hasColor)
                return kResultExtraStructure;
            hasColor = true;
            CopyColor(static_cast<const ColorStructure*>(child)->GetColor(0), fillStyle.color);
        }
        else if (child->type == 'grad')
        {
            if (hasGradient)
                return kResultExtraStructure;
            hasGradient = true;
            const GradientStructure* gradient = static_cast<const GradientStructure*>(child);
            const float* values = gradient->GetValues();
            objectUnits = gradient->object;
            CopyColor(gradient->colorStructure->GetColor(0), fillStyle.gradientColor[0]);
            CopyColor(gradient->colorStructure->GetColor(1), fillStyle.gradientColor[1]);
            // Any kind other than "linear" is taken as radial. Linear uses three values as line
            // coefficients (a, b, c), while radial uses two values as the center and takes the
            // radius from its radius structure's rx.
            if (gradient->kind == "linear")
            {
                fillStyle.gradientType = kGradientLinear;
                fillStyle.gradientLine[0] = values[0];
                fillStyle.gradientLine[1] = values[1];
                fillStyle.gradientLine[2] = values[2];
            }
            else
            {
                fillStyle.gradientType = kGradientRadial;
                fillStyle.gradientCenter[0] = values[0];
                fillStyle.gradientCenter[1] = values[1];
                fillStyle.gradientRadius = gradient->radiusStructure->rx;
            }
        }
    }
    // A gradient without a Color gets an opaque white base color.
    if (hasGradient && !hasColor)
        CopyColor({1.0f, 1.0f, 1.0f, 1.0f}, fillStyle.color);
    return kResultOkay;
}

void FillStructure::TransformGradient(const Affine3& matrix, const Box2& localBox)
{
    Affine3 g = matrix;
    // The gradient data is then in the unit square of localBox. For a box from (2, 3) to (6, 7),
    // the unit point (0.5, 0.5) goes to (4, 5) before the matrix applies.
    if (objectUnits)
    {
        Affine3 unitToBox(localBox.max.x - localBox.min.x, 0.0f, 0.0f, localBox.min.x,
                          0.0f, localBox.max.y - localBox.min.y, 0.0f, localBox.min.y,
                          0.0f, 0.0f, 1.0f, 0.0f);
        g *= unitToBox;
    }
    if (fillStyle.gradientType == kGradientLinear)
    {
        // The new line at p equals the old line at g^-1 p.
        Affine3 inverse = Inverse(g);
        float a = fillStyle.gradientLine[0];
        float b = fillStyle.gradientLine[1];
        float c = fillStyle.gradientLine[2];
        fillStyle.gradientLine[0] = a * inverse(0, 0) + b * inverse(1, 0);
        fillStyle.gradientLine[1] = a * inverse(0, 1) + b * inverse(1, 1);
        fillStyle.gradientLine[2] = a * inverse(0, 3) + b * inverse(1, 3) + c;
    }
    else if (fillStyle.gradientType == kGradientRadial)
    {
        Point2 center = g * Point2(fillStyle.gradientCenter[0], fillStyle.gradientCenter[1]);
        fillStyle.gradientCenter[0] = center.x;
        fillStyle.gradientCenter[1] = center.y;
        // These are the lengths of g's first two columns. Scaling by 2 in x and 3 in y multiplies
        // the radius by 3, so the circle stays a circle sized by the larger axis.
        float xScale = Magnitude(Vector2(g(0, 0), g(1, 0)));
        float yScale = Magnitude(Vector2(g(0, 1), g(1, 1)));
        fillStyle.gradientRadius *= xScale > yScale ? xScale : yScale;
    }
}

void FillStructure::ScaleGradient(float scale, const Vector2& offset)
{
    // The points map as p -> scale * p + offset. For scale 0.5, offset (1, 0) and line a = 1, the
    // result is a = 2 with c reduced by 2, so the value at the mapped point equals the old one.
    if (fillStyle.gradientType == kGradientLinear)
    {
        float a = fillStyle.gradientLine[0] / scale;
        float b = fillStyle.gradientLine[1] / scale;
        fillStyle.gradientLine[0] = a;
        fillStyle.gradientLine[1] = b;
        fillStyle.gradientLine[2] -= a * offset.x + b * offset.y;
    }
    else if (fillStyle.gradientType == kGradientRadial)
    {
        fillStyle.gradientCenter[0] = scale * fillStyle.gradientCenter[0] + offset.x;
        fillStyle.gradientCenter[1] = scale * fillStyle.gradientCenter[1] + offset.y;
        fillStyle.gradientRadius *= scale;
    }
}

void FillStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine("Fill", 0, buffer.FollowsContent());
    if (!(rule == "nonzero"))
    {
        buffer.WriteText(" (rule = ");
        buffer.PutQuotedString(rule.GetText());
        buffer.PutChar(')');
    }
    // A childless Fill closes on its own line as "Fill {}" instead of opening a block.
    if (!firstChild)
    {
        buffer.WriteText(" {}\n");
        return;
    }
    buffer.PutChar('\n');
    buffer.OpenBlock();
    WriteChildren(this, document, buffer);
    buffer.CloseBlock();
}

} // namespace Vorn
