#pragma once
// Making the data children of the structures the SVG reader builds.
#include "base/structure/ValueNode.h"

#include <cstdint>

namespace Vorn
{

// Appends a float data child with the given array size (0: a flat list) and values.
TypedValueNode<float>* AppendFloatData(StructureNode* parent, int32_t arraySize, const float* values, int32_t count);

} // namespace Vorn
