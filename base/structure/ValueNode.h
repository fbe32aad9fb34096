#pragma once
// Value nodes: the primitive data structures of the structure text language. ValueNode is their
// common base (base type 'PRIM'); TypedValueNode<T> holds the values of one data type, read
// from the text between the braces, as a flat list or as subarrays of arraySize values, each
// subarray optionally tagged with a uint32 state.
#include "base/containers/ByteBuffer.h"
#include "base/math/Half.h"
#include "base/containers/InlineArray.h"
#include "base/text/InlineString.h"
#include "base/structure/NodeReference.h"
#include "base/structure/StructureNode.h"
#include "base/structure/ValueType.h"

#include <cstdint>

namespace Vorn
{

class ValueNode : public StructureNode
{
public:
    int32_t arraySize = 0;  // 0: one flat list; 1 to 256: subarrays of exactly this many values
    bool stateFlag = false; // each subarray carries a state named in front of it

    explicit ValueNode(uint32_t valueType) : StructureNode(valueType) { baseType = kBaseTypePrimitive; }
    ValueNode(uint32_t valueType, int32_t size, bool hasStates) : ValueNode(valueType)
    {
        arraySize = size;
        stateFlag = hasStates;
    }

    // Reads the values between the braces (the cursor is past "{" and not at "}"); stops before
    // the closing "}".
    [[nodiscard]] virtual ResultCode ParseValues(char** cursor) = 0;
};

// Every data type: its code, the element type its values are stored as, and its text reader.
#define VORN_VALUE_TYPES(X) \
    X(kValueBool, bool, LexBool) \
    X(kValueInt8, int8_t, LexInt8) \
    X(kValueInt16, int16_t, LexInt16) \
    X(kValueInt32, int32_t, LexInt32) \
    X(kValueInt64, int64_t, LexInt64) \
    X(kValueUInt8, uint8_t, LexUInt8) \
    X(kValueUInt16, uint16_t, LexUInt16) \
    X(kValueUInt32, uint32_t, LexUInt32) \
    X(kValueUInt64, uint64_t, LexUInt64) \
    X(kValueHalf, Half, LexHalf) \
    X(kValueFloat, float, LexFloat) \
    X(kValueDouble, double, LexDouble) \
    X(kValueString, InlineString, LexString) \
    X(kValueReference, NodeReference, LexReference) \
    X(kValueType, uint32_t, LexTypeLiteral) \
    X(kValueBase64, ByteBuffer, LexBase64)

// The data type of an element type; uint32_t stands for 'UI32' ('TYPE' is named explicitly).
template <typename T>
inline constexpr ValueType kValueTypeOf = 0;
template <> inline constexpr ValueType kValueTypeOf<bool> = kValueBool;
template <> inline constexpr ValueType kValueTypeOf<int8_t> = kValueInt8;
template <> inline constexpr ValueType kValueTypeOf<int16_t> = kValueInt16;
template <> inline constexpr ValueType kValueTypeOf<int32_t> = kValueInt32;
template <> inline constexpr ValueType kValueTypeOf<int64_t> = kValueInt64;
template <> inline constexpr ValueType kValueTypeOf<uint8_t> = kValueUInt8;
template <> inline constexpr ValueType kValueTypeOf<uint16_t> = kValueUInt16;
template <> inline constexpr ValueType kValueTypeOf<uint32_t> = kValueUInt32;
template <> inline constexpr ValueType kValueTypeOf<uint64_t> = kValueUInt64;
template <> inline constexpr ValueType kValueTypeOf<Half> = kValueHalf;
template <> inline constexpr ValueType kValueTypeOf<float> = kValueFloat;
template <> inline constexpr ValueType kValueTypeOf<double> = kValueDouble;
template <> inline constexpr ValueType kValueTypeOf<InlineString> = kValueString;
template <> inline constexpr ValueType kValueTypeOf<NodeReference> = kValueReference;
template <> inline constexpr ValueType kValueTypeOf<ByteBuffer> = kValueBase64;

// TypedValueNode<float> is a 'FLOT' node, TypedValueNode<uint32_t, kValueType> a 'TYPE' node.
template <typename T, ValueType kType = kValueTypeOf<T>>
class TypedValueNode : public ValueNode
{
    static_assert(kType != 0, "no data type stores this element type");

public:
    InlineArray<T, 4> values;        // in text order; subarray k at k * arraySize
    InlineArray<uint32_t, 4> states; // one per subarray, with stateFlag

    explicit TypedValueNode(int32_t size = 0, bool hasStates = false) : ValueNode(kType, size, hasStates) {}

    [[nodiscard]] ResultCode ParseValues(char** cursor) override;
};

#define VORN_DECLARE_VALUE_NODE(code, element, reader) extern template class TypedValueNode<element, code>;
VORN_VALUE_TYPES(VORN_DECLARE_VALUE_NODE)
#undef VORN_DECLARE_VALUE_NODE

} // namespace Vorn
