#pragma once
// Curve texels: a curve (p0, p1, p2) takes texel A = (p0, p1) and texel B = (p2, 0, 0); a curve
// that starts where the previous curve of the same call ended writes its A over that curve's B,
// so a closed contour of n curves takes n + 1 texels. No curve straddles a row end.
#include "renderer/compile/CurveWorkspace.h"
#include "renderer/compile/TextureBuffer.h"

namespace Vorn
{

// Appends the curves' texels at cursor (x, row), in the texel format of the curve texture
// (kTexelFormatFloat or half), and stores each curve's location in workspace->curveLocations.
// texels may be null (a counting pass: only the cursor and the locations are set).
// Returns false, leaving the curves before the failure written and the cursor's row at the
// texture height, when a row change passes the last row; also, writing nothing, when the
// cursor is not inside the texture, a row holds fewer than two texels or count exceeds
// kMaxWorkspaceCurves. count <= 0 succeeds at once.
[[nodiscard]] bool WriteCurveTexels(int32_t count, const QuadraticBezier2* curves, void* texels,
    uint32_t format, const int32_t size[2], int32_t cursor[2], CurveWorkspace* workspace);

} // namespace Vorn
