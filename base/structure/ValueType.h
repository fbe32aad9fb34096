#pragma once
// The sixteen primitive data types of the structure text language, as four-character codes.
#include <cstdint>

namespace Vorn
{

using ValueType = uint32_t;

constexpr ValueType kValueBool = 'BOOL';
constexpr ValueType kValueInt8 = 'INT8';
constexpr ValueType kValueInt16 = 'IN16';
constexpr ValueType kValueInt32 = 'IN32';
constexpr ValueType kValueInt64 = 'IN64';
constexpr ValueType kValueUInt8 = 'UIN8';
constexpr ValueType kValueUInt16 = 'UI16';
constexpr ValueType kValueUInt32 = 'UI32';
constexpr ValueType kValueUInt64 = 'UI64';
constexpr ValueType kValueHalf = 'HALF';
constexpr ValueType kValueFloat = 'FLOT';
constexpr ValueType kValueDouble = 'DOUB';
constexpr ValueType kValueString = 'STRG';
constexpr ValueType kValueReference = 'RFNC';
constexpr ValueType kValueType = 'TYPE';
constexpr ValueType kValueBase64 = 'BS64';

// Base type code shared by every value node.
constexpr uint32_t kBaseTypePrimitive = 'PRIM';

} // namespace Vorn
