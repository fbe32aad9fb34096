#pragma once
// Attributes, style declarations and the presentation properties of the SVG reader.
#include "base/text/InlineString.h"

#include <cstdint>

namespace Vorn
{

// One attribute or style declaration, in place in the text: neither name nor value is
// NUL-terminated. The value has no blanks at either end and no references decoded.
struct SvgAttribute
{
    const char* name;
    int32_t nameLength;
    const char* value;
    int32_t valueLength;
};

// Reads name = "value" at the cursor and moves it past the closing quote and the blanks after
// it. False, with the cursor unchanged, when no such attribute stands there: an empty name or
// one starting with a digit, no "=", a value not in double quotes, or no closing quote.
[[nodiscard]] bool ReadAttribute(const char** cursor, SvgAttribute* attribute);

// Reads name: value from a NUL-terminated style text, first skipping ";" and blanks; the value
// runs to ";", a double quote or the end, and the cursor stops there. False at the end or at
// anything that is not a declaration.
[[nodiscard]] bool ReadStyleDeclaration(const char** cursor, SvgAttribute* declaration);

// Whether the attribute's name, with ASCII letters folded to lower case, is lowerName.
bool AttributeNameIs(const SvgAttribute& attribute, const char* lowerName);

// The presentation properties, in the order of their values in SvgStyleRecord.
enum SvgProperty : int32_t
{
    kSvgTransform,
    kSvgFill,
    kSvgFillOpacity,
    kSvgFillRule,
    kSvgStroke,
    kSvgStrokeOpacity,
    kSvgStrokeWidth,
    kSvgStrokeLinecap,
    kSvgStrokeLinejoin,
    kSvgStrokeMiterlimit,
    kSvgStrokeDasharray,
    kSvgStrokeDashoffset,
    kSvgOpacity,
    kSvgPropertyCount,
};

// The attribute names of the properties, lower case.
extern const char* const svgPropertyNames[kSvgPropertyCount];

// The properties one element gives; an empty value means the element does not give it.
struct SvgStyleRecord
{
    InlineString values[kSvgPropertyCount];
};

// Stores a presentation property given as an attribute (fromStyle false) or as a declaration
// of a style text (fromStyle true) in the record; a later one replaces an earlier one. A
// "style" attribute is read declaration by declaration. Other names are ignored.
void SetPresentationAttribute(const SvgAttribute& attribute, SvgStyleRecord* record, bool fromStyle);

} // namespace Vorn
