/*
 * Compares two FormatStates field by field and, on a mismatch, names the first field that differs
 * in a gtest assertion failure. FirstFormatDifference walks the fields in a fixed order and
 * returns the name of the first one that differs. It delegates each pass style to SamePass, and
 * SameFormat turns that name into the assertion message.
 */
#pragma once
// Field-by-field comparison of format states for the text engine tests (the records have
// padding, so their bytes cannot be compared).
#include "renderer/format/FormatState.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vorn
{

// memcmp compares bit patterns, so 0.0 and -0.0 count as different, while a NaN equals a NaN with
// the same bits. The tests rely on this to expect exact stored values.
inline bool SameFloats(const float* a, const float* b, int n)
{
    return std::memcmp(a, b, sizeof(float) * size_t(n)) == 0;
}

// Only offset, both colours, gcoord and enabled are compared, member by member, so any padding
// inside PassStyle never matters.
inline bool SamePass(const PassStyle& a, const PassStyle& b)
{
    return SameFloats(a.offset, b.offset, 2) && SameFloats(a.gradient.color, b.gradient.color, 4) &&
           SameFloats(a.gradient.color2, b.gradient.color2, 4) && SameFloats(a.gradient.gcoord, b.gradient.gcoord, 2) &&
           a.gradient.enabled == b.gradient.enabled;
}

// The name of the first field that differs, or null.
inline const char* FirstFormatDifference(const FormatState& a, const FormatState& b)
{
// #f turns the member name into the failure text. For array fields sizeof covers the whole array,
// and pointer fields compare by address, not by what they point to.
#define VORN_FIELD(f) \
    if (std::memcmp(&a.f, &b.f, sizeof a.f) != 0) \
        return #f;
    VORN_FIELD(font)
    VORN_FIELD(size)
    VORN_FIELD(stretch)
    VORN_FIELD(track)
    VORN_FIELD(skew)
    VORN_FIELD(scale)
    if (!SamePass(a.main, b.main))
        return "main";
    VORN_FIELD(alignment)
    VORN_FIELD(lead)
    VORN_FIELD(pspace)
    VORN_FIELD(margin)
    VORN_FIELD(indent)
    VORN_FIELD(tab)
    VORN_FIELD(tabOrigin)
    VORN_FIELD(flags)
    VORN_FIELD(renderFlags)
    VORN_FIELD(geometryType)
    VORN_FIELD(permissionMask)
    VORN_FIELD(ligatureFlags)
    VORN_FIELD(alternateFlags)
    VORN_FIELD(stylisticSet)
    VORN_FIELD(scriptLevel)
    VORN_FIELD(underline)
    VORN_FIELD(strike)
    VORN_FIELD(justifyCount)
    VORN_FIELD(justifyList)
    VORN_FIELD(objectBase)
    VORN_FIELD(objectCount)
    VORN_FIELD(objectWidths)
    VORN_FIELD(effect)
    if (!SamePass(a.shadow, b.shadow))
        return "shadow";
    if (!SamePass(a.outline, b.outline))
        return "outline";
    VORN_FIELD(outputScale)
    VORN_FIELD(outputOffset)
    VORN_FIELD(clip)
    VORN_FIELD(missingGlyph)
    VORN_FIELD(resetFormat)
#undef VORN_FIELD
    return nullptr;
}

inline ::testing::AssertionResult SameFormat(const FormatState& a, const FormatState& b)
{
    if (const char* field = FirstFormatDifference(a, b))
        return ::testing::AssertionFailure() << "field " << field << " differs";
    return ::testing::AssertionSuccess();
}

} // namespace Vorn
