#pragma once
// Path: the general outline. Each float[2]* data child is one subpath whose points carry
// drawing commands as states (M, Z, L, H, V, Q, T, C, S); Resolve turns them into quadratic
// curves, converting cubic pieces on the way.
#include "compiler/structures/GeometryStructure.h"

namespace Vorn
{

// The command states of a path's points.
enum PathCommand : uint32_t
{
    kPathMove = 0,       // "M": the open subpath's start
    kPathClosed = 1,     // "Z": the closed subpath's start
    kPathLine = 2,       // "L"
    kPathHorizontal = 3, // "H": horizontal, then vertical to the point
    kPathVertical = 4,   // "V": vertical, then horizontal to the point
    kPathQuadratic = 5,  // "Q": control, end
    kPathSmoothQuadratic = 6, // "T": end, control mirrored from the previous Q or T
    kPathCubic = 7,      // "C": two controls, end
    kPathSmoothCubic = 8, // "S": second control, end, first control mirrored from C or S
    kPathCommandCount = 9,
};

class PathStructure : public GeometryStructureBase
{
public:
    // Tolerance of the cubic-to-quadratic conversion, in the path's own coordinates.
    static constexpr float kCubicTolerance = 0.0009765625f;

    PathStructure() : GeometryStructureBase('path') {}

    // float[2]* data, Fill, Opacity, Stroke and transforms.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // The command letters, exactly.
    bool LookupDataState(const InlineString& identifier, uint32_t* state) override;
    // 'IVDF' for M or Z after the first point, a command without enough points, or an unknown
    // state; the subpath that failed adds nothing.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    // Child structures, then every data child as tagged commands, eight points to a line.
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

} // namespace Vorn
