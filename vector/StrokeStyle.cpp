/*
 * Overwrites every field of a style with the documented defaults.
 */
#include "vector/StrokeStyle.h"

namespace Vorn
{

void InitStrokeStyle(StrokeStyle* style)
{
    *style = StrokeStyle{1.0f, {0.0f, 0.0f, 0.0f, 1.0f}, kCapFlat, kJoinBevel, 4.0f, 0, 0.0f, nullptr};
}

} // namespace Vorn
