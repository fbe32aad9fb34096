/*
 * Copies count floats into a new data node of the given array size, appends it under parent and
 * returns it.
 */
#include "compiler/svg/SvgStructures.h"

namespace Vorn
{

TypedValueNode<float>* AppendFloatData(StructureNode* parent, int32_t arraySize, const float* values, int32_t count)
{
    TypedValueNode<float>* data = new TypedValueNode<float>(arraySize);
    data->values.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
        data->values[i] = values[i];
    parent->AppendChild(data);
    return data;
}

} // namespace Vorn
