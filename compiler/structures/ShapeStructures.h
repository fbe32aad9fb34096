#pragma once
// Line, Rect, Circle and Polygon: the geometry given by a few points in one float[2] child.
#include "compiler/structures/GeometryStructure.h"

namespace Vorn
{

// An open polyline; when it has three or more points and does not end where it starts, a
// closing segment for filling only.
class LineStructure : public GeometryStructureBase
{
public:
    LineStructure() : GeometryStructureBase('line') {}

    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

// A rectangle from two opposite corners, with corners rounded by an optional Radius.
class RectStructure : public GeometryStructureBase
{
public:
    RectStructure() : GeometryStructureBase('rect') {}

    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // 'IVDF' unless the points hold exactly four values.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

// An ellipse around one centre point with the radii of its Radius.
class CircleStructure : public GeometryStructureBase
{
public:
    CircleStructure() : GeometryStructureBase('circ') {}

    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // 'MSSB' without a Radius, 'IVDF' unless the point holds exactly two values.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

// A closed polygon; repeated points are skipped.
class PolygonStructure : public GeometryStructureBase
{
public:
    PolygonStructure() : GeometryStructureBase('poly') {}

    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

} // namespace Vorn
