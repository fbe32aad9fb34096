#include "vector/StrokeStyle.h"

namespace Vorn
{

void InitStrokeStyle(StrokeStyle* style)
{
    style->width = 1.0f;
    style->color[0] = style->color[1] = style->color[2] = 0.0f;
    style->color[3] = 1.0f;
    style->capType = kCapFlat;
    style->joinType = kJoinBevel;
    style->miterLimit = 4.0f;
    style->dashCount = 0;
    style->dashOffset = 0.0f;
    style->dashArray = nullptr;
}

} // namespace Vorn
