#pragma once
// Fill: how a geometry's inside is painted. Resolve builds the run-time FillStyle (colour, fill
// rule, gradient); the geometry then carries the gradient into world space and into the unit
// square of its outline.
#include "base/math/Affine3.h"
#include "base/geometry/Box.h"
#include "base/text/InlineString.h"
#include "compiler/morvel/MorvelStructure.h"
#include "vector/FillStyle.h"

namespace Vorn
{

class FillStructure : public MorvelStructure
{
public:
    InlineString rule;        // property "rule": "evenodd" selects the even-odd rule
    FillStyle fillStyle;      // built by Resolve
    bool objectUnits = false; // the gradient is given in the unit square of the geometry's box

    FillStructure();

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    // A Color and a Gradient.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // 'EXSB' for a second Color or Gradient.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;

    // Carries the gradient through matrix (the geometry's world matrix). localBox is the box of
    // the geometry's curves before the matrix, onto which object-unit gradients are placed.
    void TransformGradient(const Affine3& matrix, const Box2& localBox);
    // Follows the map p' = scale p + offset of the outline.
    void ScaleGradient(float scale, const Vector2& offset);
};

} // namespace Vorn
