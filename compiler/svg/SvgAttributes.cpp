/*
 * Scans attributes and style declarations where they stand in the source text and stores the
 * presentation properties they name. ReadAttribute and ReadStyleDeclaration share one helper that
 * reads a name, the blanks, a separator and the blanks after it; both report the name and the
 * trimmed value as spans into the text without copying. SetPresentationAttribute matches names
 * against svgPropertyNames, ignoring ASCII case, and the matched index picks the record slot. A
 * "style" attribute is split into declarations, and each is passed back through the same function.
 */
#include "compiler/svg/SvgAttributes.h"

#include "compiler/svg/SvgNumbers.h"

namespace Vorn
{

// Entry i must be the name of SvgProperty value i, because SetPresentationAttribute stores into
// record->values at the matched index.
const char* const svgPropertyNames[kSvgPropertyCount] = {
    "transform",       "fill",           "fill-opacity",      "fill-rule",          "stroke",
    "stroke-opacity",  "stroke-width",   "stroke-linecap",    "stroke-linejoin",    "stroke-miterlimit",
    "stroke-dasharray", "stroke-dashoffset", "opacity",
};

namespace
{

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the name at text: letters, digits, "-" and, when wide, ":" and "_"; 0 when it is
// empty or starts with a digit.
int32_t NameLength(const char* text, bool wide)
{
    // A leading digit rejects the whole name; for example "1x" gives 0, while "x1" gives 2.
    if (IsDigit(text[0]))
        return 0;
    int32_t length = 0;
    // The loop always ends, at the latest at the terminating NUL, which no branch accepts.
    for (;; ++length)
    {
        char c = text[length];
        if (!(IsLetterOrDigit(c) || c == '-' || (wide && (c == ':' || c == '_'))))
            return length;
    }
}

// The name at text, blanks, the separator and the blanks after it: the position after them;
// null when they do not stand there.
const char* ReadNameAndSeparator(const char* text, bool wide, char separator, int32_t* nameLength)
{
    *nameLength = NameLength(text, wide);
    if (*nameLength == 0)
        return nullptr;
    const char* p = text + *nameLength;
    p += CountBlanks(p);
    if (*p != separator)
        return nullptr;
    ++p;
    return p + CountBlanks(p);
}

// Length of the value without its trailing blanks.
int32_t TrimmedLength(const char* value, int32_t length)
{
    while (length > 0 && IsSvgBlank(value[length - 1]))
        --length;
    return length;
}

char ToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

} // namespace

bool ReadAttribute(const char** cursor, SvgAttribute* attribute)
{
    const char* name = *cursor;
    int32_t nameLength = 0;
    const char* p = ReadNameAndSeparator(name, true, '=', &nameLength);
    // The cursor is written only on success, so every early return leaves it unchanged.
    if (!p || *p != '"')
        return false;
    ++p;
    p += CountBlanks(p);
    const char* value = p;
    // Reaching the end of the text before a closing quote fails the whole attribute.
    while (*p != '"')
    {
        if (*p == 0)
            return false;
        ++p;
    }
    attribute->name = name;
    attribute->nameLength = nameLength;
    attribute->value = value;
    // Leading blanks were skipped before value was taken and trailing ones are cut here; for
    // example x=" 5 " gives the value "5" with length 1.
    attribute->valueLength = TrimmedLength(value, int32_t(p - value));
    ++p;
    *cursor = p + CountBlanks(p);
    return true;
}

bool ReadStyleDeclaration(const char** cursor, SvgAttribute* declaration)
{
    const char* p = *cursor;
    // The cursor is stored after the semicolons, so a failing read at the end still leaves it past
    // them.
    while (*p == ';')
    {
        ++p;
        p += CountBlanks(p);
    }
    *cursor = p;
    const char* name = p;
    int32_t nameLength = 0;
    p = ReadNameAndSeparator(name, false, ':', &nameLength);
    if (!p)
        return false;
    const char* value = p;
    while (*p != 0 && *p != ';' && *p != '"')
        ++p;
    declaration->name = name;
    declaration->nameLength = nameLength;
    declaration->value = value;
    declaration->valueLength = TrimmedLength(value, int32_t(p - value));
    *cursor = p;
    return true;
}

bool AttributeNameIs(const SvgAttribute& attribute, const char* lowerName)
{
    for (int32_t i = 0; i < attribute.nameLength; ++i)
    {
        // Names hold only letters, digits, "-", ":" and "_", never NUL, so a shorter lowerName
        // mismatches at its NUL before anything past it is read.
        if (ToLower(attribute.name[i]) != lowerName[i])
            return false;
    }
    // A matching prefix is not enough: the name "fill" against "fill-opacity" stops with
    // lowerName[4] equal to "-" and yields false.
    return lowerName[attribute.nameLength] == 0;
}

void SetPresentationAttribute(const SvgAttribute& attribute, SvgStyleRecord* record, bool fromStyle)
{
    for (int32_t property = 0; property < kSvgPropertyCount; ++property)
    {
        if (AttributeNameIs(attribute, svgPropertyNames[property]))
        {
            record->values[property].Set(attribute.value, attribute.valueLength);
            return;
        }
    }
    // With fromStyle true, a declaration named style is ignored instead of being expanded again.
    if (fromStyle || !AttributeNameIs(attribute, "style"))
        return;
    // The copy supplies the NUL terminator that ReadStyleDeclaration needs, since the value is a
    // span of the source text.
    InlineString style(attribute.value, attribute.valueLength);
    const char* cursor = style.GetText();
    SvgAttribute declaration;
    while (ReadStyleDeclaration(&cursor, &declaration))
        SetPresentationAttribute(declaration, record, true);
}

} // namespace Vorn
