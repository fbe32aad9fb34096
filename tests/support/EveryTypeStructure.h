/*
 * Test structure node whose LookupProperty maps each short property name to a type code and the
 * address of the matching member. Structure code can then write a value of every type straight
 * into this object's fields, and tests can read it back there.
 */
#pragma once
// A structure with one property of every data type, named by the short type names ("b", "i8",
// ... "z"), and "bad", whose type code is no data type.
#include "base/containers/ByteBuffer.h"
#include "base/math/Half.h"
#include "base/text/InlineString.h"
#include "base/structure/NodeReference.h"
#include "base/structure/StructureNode.h"
#include "base/structure/ValueType.h"

#include <cstdint>

namespace Vorn
{

struct EveryTypeStructure : StructureNode
{
    bool b = false;
    int8_t i8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    Half h{0};
    float f = 0;
    double d = 0;
    InlineString s;
    NodeReference r;
    uint32_t t = 0;
    ByteBuffer z;
    // bad is an int32_t reported with type code 'BAD!', a multi-character literal whose int value
    // is implementation-defined, so looking up "bad" succeeds and hands out this member with that
    // code.
    int32_t bad = 0;

    explicit EveryTypeStructure(uint32_t code) : StructureNode(code) {}

    // The table is rebuilt on each call, so its pointers always refer to this object. Names are
    // matched in order by exact text, and the first hit sets type and value. An unknown name
    // returns false and leaves both outputs untouched.
    bool LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type, void** value) override
    {
        struct Property
        {
            const char* name;
            uint32_t type;
            void* storage;
        } properties[] = {
            {"b", kValueBool, &b},     {"i8", kValueInt8, &i8},      {"i16", kValueInt16, &i16},
            {"i32", kValueInt32, &i32}, {"i64", kValueInt64, &i64},  {"u8", kValueUInt8, &u8},
            {"u16", kValueUInt16, &u16}, {"u32", kValueUInt32, &u32}, {"u64", kValueUInt64, &u64},
            {"h", kValueHalf, &h},     {"f", kValueFloat, &f},       {"d", kValueDouble, &d},
            {"s", kValueString, &s},   {"r", kValueReference, &r},   {"t", kValueType, &t},
            {"z", kValueBase64, &z},   {"bad", 'BAD!', &bad},
        };
        for (const Property& p : properties)
        {
            if (identifier == p.name)
            {
                *type = p.type;
                *value = p.storage;
                return true;
            }
        }
        return false;
    }
};

} // namespace Vorn
