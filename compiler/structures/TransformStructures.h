#pragma once
// Transform, Translation, Rotation and Scale: each resolves its one float data child to a
// matrix. A structure that accepts transforms uses their product in child order, the first
// leftmost, so that the last transform acts first on points.
#include "base/math/Affine3.h"
#include "base/text/InlineString.h"
#include "compiler/morvel/MorvelStructure.h"

namespace Vorn
{

class TransformStructureBase : public MorvelStructure
{
public:
    Affine3 matrix; // the identity until Resolve

    explicit TransformStructureBase(uint32_t typeCode);

    // The first data child's values as parsed: "float {v}" for a flat list, else
    // "float[n] {{v, ...}}".
    void WriteMatrixData(MorvelTextBuffer& buffer) const;

protected:
    // The newline before a transform that follows a structure of another family, and the tabs.
    void WriteStart(MorvelTextBuffer& buffer) const;
};

// A matrix given directly by columns: 16, 12, 9, 6 or 4 values.
class TransformStructure : public TransformStructureBase
{
public:
    TransformStructure() : TransformStructureBase('xfrm') {}

    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

// The shared part of the three transforms with a "kind" property.
class KindTransformStructure : public TransformStructureBase
{
public:
    InlineString kind;

    KindTransformStructure(uint32_t typeCode, const char* defaultKind);

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;

private:
    const char* defaultKind;
};

// Kind "x", "y", "z" (one value), "xy" (float[2]) or "xyz" (float[3]).
class TranslationStructure : public KindTransformStructure
{
public:
    TranslationStructure() : KindTransformStructure('xslt', "xy") {}

    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
};

// Kind "x", "y", "z" (one angle in degrees) or "axis" (float[4]: angle, axis x, y, z).
class RotationStructure : public KindTransformStructure
{
public:
    RotationStructure() : KindTransformStructure('rota', "z") {}

    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
};

// Kind "x", "y", "z" (one factor), "xy" (float[2]) or "xyz" (float[3]).
class ScaleStructure : public KindTransformStructure
{
public:
    ScaleStructure() : KindTransformStructure('scal', "xy") {}

    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
};

} // namespace Vorn
