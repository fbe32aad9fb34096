/*
 * Lets a Font's small child structures carry data into it and write themselves back out as text.
 * Resolve on a Metric copies its one value into the FontStructure field its key names, through the
 * member-pointer tables below. Resolve on a CharMap fills the parent Font's character table,
 * mapping code points to glyph indices. Advance, Bearing and Caret only check and expose their
 * float data for their Glyph to read. Each WriteMorvel writes its structure as text, using the
 * buffer's previous structure to decide whether a blank line goes before it.
 */
#include "compiler/typography/FontMetricStructures.h"

#include "base/text/NumberText.h"
#include "compiler/typography/FontStructure.h"
#include "compiler/morvel/MorvelData.h"
#include "compiler/morvel/MorvelTextBuffer.h"

namespace Vorn
{

namespace
{

// Links a Metric key to a float field of FontStructure, so one loop can set any single-value
// metric.
struct SingleMetricKey
{
    const char* key;
    float FontStructure::*field;
};

// Links a Metric key to a two-float field of FontStructure, filled from a float[2] value.
struct PairMetricKey
{
    const char* key;
    float (FontStructure::*field)[2];
};

// Links a Metric key to an unsigned integer field of FontStructure, filled from a uint32 value.
struct IntegerMetricKey
{
    const char* key;
    uint32_t FontStructure::*field;
};

constexpr SingleMetricKey kSingleMetricKeys[] = {
    {"ascent", &FontStructure::ascent},
    {"descent", &FontStructure::descent},
    {"line_gap", &FontStructure::lineGap},
    {"typo_ascent", &FontStructure::typoAscent},
    {"typo_descent", &FontStructure::typoDescent},
    {"typo_line_gap", &FontStructure::typoLineGap},
    {"cap_height", &FontStructure::capHeight},
    {"ex_height", &FontStructure::exHeight},
    {"math_axis_height", &FontStructure::mathAxisHeight},
    {"under_size", &FontStructure::underSize},
    {"under_position", &FontStructure::underPosition},
    {"strike_size", &FontStructure::strikeSize},
    {"strike_position", &FontStructure::strikePosition},
    {"slant_angle", &FontStructure::slantAngle},
};

constexpr PairMetricKey kPairMetricKeys[] = {
    {"sub_scale", &FontStructure::subScale},
    {"sub_offset", &FontStructure::subOffset},
    {"super_scale", &FontStructure::superScale},
    {"super_offset", &FontStructure::superOffset},
};

constexpr IntegerMetricKey kIntegerMetricKeys[] = {
    {"weight_class", &FontStructure::weightClass},
    {"width_class", &FontStructure::widthClass},
};

// The cast happens only after the type matches, because && stops on the first false test.
bool IsArrayOf(const StructureNode* node, uint32_t valueType, int32_t arraySize)
{
    return node->type == valueType && static_cast<const ValueNode*>(node)->arraySize == arraySize;
}

bool IsCharMapData(const StructureNode* node)
{
    return node->type == kValueUInt16 || node->type == kValueUInt32;
}

// Null when the parent is missing or is not a Font, so callers must handle a structure that has no
// Font.
FontStructure* ParentFont(const StructureNode* structure)
{
    StructureNode* parent = structure->GetParent();
    return parent && parent->type == 'font' ? static_cast<FontStructure*>(parent) : nullptr;
}

} // namespace

bool MetricStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type, void** value)
{
    // The key is compared as text during Resolve; a key that matches no table entry sets nothing
    // and is not an error.
    return MatchProperty(identifier, "key", kValueString, &key, type, value);
}

bool MetricStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    // An arraySize of 0 means a plain list and 2 means a list of pairs; any other form is refused
    // here, before Resolve runs.
    return IsArrayOf(child, kValueFloat, 0) || IsArrayOf(child, kValueFloat, 2) || IsArrayOf(child, kValueUInt32, 0);
}

ResultCode MetricStructure::Resolve(StructureDocument*)
{
    StructureNode* child = nullptr;
    // Fails unless exactly one data child exists, so what follows can read that child without
    // checking.
    VORN_RETURN_IF_ERROR(GetOnlyChild(this, &child));
    // Without a parent Font the value is still checked, and Resolve succeeds even though no field
    // is set.
    FontStructure* font = ParentFont(this);
    if (const FloatNode* data = AsFloatNode(child))
    {
        // A single plain float, for example ascent {800}, sets font->ascent to 800.
        if (data->arraySize == 0 && data->values.count == 1)
        {
            for (const SingleMetricKey& entry : kSingleMetricKeys)
            {
                // Keys are not unique-checked against the table; every entry whose key matches is
                // written.
                if (font && key == entry.key)
                    font->*entry.field = data->values[0];
            }
            return kResultOkay;
        }
        // A float[2] value must hold exactly one pair; sub_scale {{0.6, 0.6}} fills both halves of
        // subScale.
        if (data->arraySize == 2 && data->values.count == 2)
        {
            for (const PairMetricKey& entry : kPairMetricKeys)
            {
                if (font && key == entry.key)
                {
                    (font->*entry.field)[0] = data->values[0];
                    (font->*entry.field)[1] = data->values[1];
                }
            }
            return kResultOkay;
        }
        // A float child of any other size or count, such as two plain floats, fails with an
        // invalid format.
        return kResultInvalidDataFormat;
    }
    // Only a plain uint32 list can remain here, since AcceptChild allowed nothing else.
    if (!IsArrayOf(child, kValueUInt32, 0))
        return kResultInvalidDataFormat;
    const UInt32Node* data = static_cast<const UInt32Node*>(child);
    // Integer metrics take exactly one value; an empty or longer list is refused.
    if (data->values.count != 1)
        return kResultInvalidDataFormat;
    for (const IntegerMetricKey& entry : kIntegerMetricKeys)
    {
        if (font && key == entry.key)
            font->*entry.field = data->values[0];
    }
    return kResultOkay;
}

void MetricStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    const StructureNode* data = nullptr;
    // Writes only the first float or uint32 child; other children are not written.
    for (const StructureNode* child = GetFirstChild(); child && !data; child = child->GetNextSibling())
    {
        if (child->type == kValueFloat || child->type == kValueUInt32)
            data = child;
    }
    if (!data)
        return;
    const FloatNode* floats = AsFloatNode(data);
    const UInt32Node* integers = floats ? nullptr : static_cast<const UInt32Node*>(data);
    // An empty list writes nothing at all, not even the Metric line.
    if ((floats ? floats->values.count : integers->values.count) == 0)
        return;
    const StructureNode* before = buffer.previousStructure;
    // A blank line goes before the Metric unless the structure just written was also a Metric, so
    // runs of Metrics stay on consecutive lines.
    buffer.WriteLine("Metric (key = ", 0, buffer.FollowsContent() && !(before && before->type == 'mtrc'));
    buffer.PutQuotedString(key.GetText());
    if (integers)
    {
        buffer.WriteText(") {uint32 {");
        buffer.PutInt32(int32_t(integers->values[0]));
        buffer.WriteText("}}\n");
    }
    else if (floats->arraySize == 0 || floats->values.count < 2)
    {
        buffer.WriteText(") {float {");
        buffer.PutFloat(floats->values[0]);
        buffer.WriteText("}}\n");
    }
    else
    {
        buffer.WriteText(") {float[2] {{");
        buffer.PutFloatList(floats->values.items, 2);
        buffer.WriteText("}}}\n");
    }
}

bool CharMapStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type,
                                      void** value)
{
    // Both properties are unsigned; run defaults to 0, and then nothing continues past the list.
    return MatchProperty(identifier, "char", kValueUInt32, &firstCodePoint, type, value) ||
           MatchProperty(identifier, "run", kValueUInt32, &run, type, value);
}

bool CharMapStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return IsCharMapData(child);
}

namespace
{

// The CharMap's list: its first uint16 or uint32 child, or null.
const ValueNode* FindCharMapData(const StructureNode* charMap)
{
    for (const StructureNode* child = charMap->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (IsCharMapData(child))
            return static_cast<const ValueNode*>(child);
    }
    return nullptr;
}

int32_t CharMapCount(const ValueNode* data)
{
    // The list's element width decides which node type to cast to; the values read the same either
    // way.
    return data->type == kValueUInt16 ? static_cast<const UInt16Node*>(data)->values.count
                                      : static_cast<const UInt32Node*>(data)->values.count;
}

uint32_t CharMapElement(const ValueNode* data, int32_t i)
{
    return data->type == kValueUInt16 ? static_cast<const UInt16Node*>(data)->values[i]
                                      : static_cast<const UInt32Node*>(data)->values[i];
}

} // namespace

ResultCode CharMapStructure::Resolve(StructureDocument*)
{
    FontStructure* font = ParentFont(this);
    // The character table exists only when the Font's Resolve saw a CharMap child; without it, or
    // outside a Font, the map cannot be filled.
    if (!font || !font->characterTable)
        return kResultInvalidStructure;
    // A Font inside a Font maps into its parent's glyphs.
    const FontStructure* tableFont = ParentFont(font) ? ParentFont(font) : font;
    // Glyph indices are checked against the glyph count of the Font that owns the glyph table.
    // Entries still go into this Font's own character table.
    uint32_t glyphLimit = tableFont->glyphCount;
    int32_t* table = font->characterTable;

    const ValueNode* data = FindCharMapData(this);
    if (!data)
        return kResultOkay;
    int32_t count = CharMapCount(data);
    // The limit counts the list and the run together in 64 bits, so a large first code point
    // cannot wrap. For example, char = 0x10FFFE with two elements and run 0 reaches 0x10FFFF and
    // passes, while run 1 is refused.
    if (count == 0 || uint64_t(firstCodePoint) + uint64_t(count) + run > uint64_t(kCodePointCount))
        return kResultInvalidCharacterSpan;
    for (int32_t i = 0; i < count; ++i)
    {
        // An element that is out of range stops Resolve; the entries already written stay in the
        // table.
        uint32_t glyph = CharMapElement(data, i);
        if (glyph >= glyphLimit)
            return kResultInvalidGlyphIndex;
        int32_t& entry = table[firstCodePoint + uint32_t(i)];
        // A code point that is already mapped keeps its glyph; 0 marks an empty slot, so a 0
        // element also leaves the slot empty.
        if (entry == 0)
            entry = int32_t(glyph);
    }
    if (run > 0)
    {
        // The run continues counting up from the last element. With char = 0x41, list {5, 6, 7}
        // and run 2, 0x44 maps to 8 and 0x45 to 9.
        uint32_t last = CharMapElement(data, count - 1);
        // The highest glyph the run reaches, last + run, must be below the glyph limit. With 10
        // glyphs, last 7 and run 2 passes (9), but run 3 fails (10).
        if (uint64_t(last) + run >= glyphLimit)
            return kResultInvalidGlyphIndex;
        uint32_t lastCodePoint = firstCodePoint + uint32_t(count) - 1;
        for (uint32_t k = 1; k <= run; ++k)
        {
            int32_t& entry = table[lastCodePoint + k];
            if (entry == 0)
                entry = int32_t(last + k);
        }
    }
    return kResultOkay;
}

void CharMapStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    char hex[16];
    buffer.WriteLine("CharMap (char = 0x", 0, true);
    // Code points up to 0xFFFF use the shorter hexadecimal form.
    buffer.WriteText(firstCodePoint <= 0xFFFF ? FormatHex16(hex, firstCodePoint) : FormatHex32(hex, firstCodePoint));
    if (run != 0)
    {
        buffer.WriteText(", run = ");
        buffer.PutInt32(int32_t(run));
    }
    buffer.WriteText(")\n");
    buffer.OpenBlock();
    if (const ValueNode* data = FindCharMapData(this))
    {
        bool wide = data->type == kValueUInt32;
        int32_t count = CharMapCount(data);
        constexpr int32_t kPerLine = 32;
        // A list fits on one line with up to 32 uint16 values or up to 31 uint32 values; longer
        // lists open a block of their own.
        bool oneLine = count <= (wide ? kPerLine - 1 : kPerLine);
        if (oneLine)
        {
            buffer.WriteLine(wide ? "uint32 {" : "uint16 {", 1, false);
        }
        else
        {
            buffer.WriteLine(wide ? "uint32\n" : "uint16\n", 1, false);
            buffer.WriteLine("{\n", 1, false);
            buffer.WriteLine("", 2, false);
        }
        for (int32_t i = 0; i < count; ++i)
        {
            // Every 32nd value starts a new indented line, so a 70-value list is written as lines
            // of 32, 32 and 6.
            if (i != 0 && i % kPerLine == 0)
            {
                buffer.WriteText(",\n");
                buffer.WriteLine("", 2, false);
            }
            else if (i != 0)
                buffer.WriteText(", ");
            buffer.PutInt32(int32_t(CharMapElement(data, i)));
        }
        if (oneLine)
        {
            buffer.WriteText("}\n");
        }
        else
        {
            buffer.PutChar('\n');
            buffer.WriteLine("}\n", 1, false);
        }
    }
    buffer.CloseBlock();
}

void CharMapStructure::ShiftGlyphIndices(uint32_t delta)
{
    ValueNode* data = const_cast<ValueNode*>(FindCharMapData(this));
    if (!data)
        return;
    if (data->type == kValueUInt32)
    {
        ShiftIndexList(static_cast<UInt32Node*>(data), delta);
        return;
    }
    UInt16Node* narrow = static_cast<UInt16Node*>(data);
    // Only the largest index decides whether the shifted list still fits in 16 bits.
    uint32_t largest = 0;
    for (uint16_t glyph : narrow->values)
        largest = glyph > largest ? glyph : largest;
    // For example, a largest index of 65000 with a delta of 600 reaches 65600, which does not fit,
    // so the list is rewritten as uint32.
    if (uint64_t(largest) + delta < 0x10000)
    {
        for (uint16_t& glyph : narrow->values)
            glyph = uint16_t(glyph + delta);
        return;
    }
    // The widened copy is added as a new child and the uint16 node is deleted, so the CharMap
    // keeps a single list of the shifted indices.
    UInt32Node* wide = new UInt32Node;
    for (uint16_t glyph : narrow->values)
        wide->values.Append(glyph + delta);
    AppendChild(wide);
    delete narrow;
}

bool GlyphMetricStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->type == kValueFloat;
}

ResultCode GlyphMetricStructure::Resolve(StructureDocument* document)
{
    // Children are resolved first, and only then is the float data counted.
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    const FloatNode* found = nullptr;
    for (const StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        const FloatNode* data = AsFloatNode(child);
        if (!data)
            continue;
        // A second float child is an error, even if the first one was valid.
        if (found)
            return kResultExtraStructure;
        if (data->values.count != 1 && data->values.count != 2)
            return kResultInvalidDataFormat;
        found = data;
    }
    return found ? kResultOkay : kResultMissingStructure;
}

void GlyphMetricStructure::GetValues(float values[2]) const
{
    const FloatNode* data = FindFirstFloatChild(this);
    // Missing values read as 0. For example, Advance {float {600}} gives {600, 0}, and no float
    // child at all gives {0, 0}.
    values[0] = data && data->values.count > 0 ? data->values[0] : 0.0f;
    values[1] = data && data->values.count > 1 ? data->values[1] : 0.0f;
}

void GlyphMetricStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    // An Advance after anything, a Bearing after anything but an Advance, gets an empty line.
    const StructureNode* before = buffer.previousStructure;
    // The Bearing check reads the previous structure, so Advance followed by Bearing stays
    // together on consecutive lines.
    bool blankLine = buffer.FollowsContent() && !(type == 'bear' && before && before->type == 'advc');
    buffer.WriteLine(identifier, 0, blankLine);
    buffer.WriteText(" {");
    const FloatNode* data = FindFirstFloatChild(this);
    if (data && data->values.count > 0)
    {
        buffer.WriteText("float {");
        // Writes at most the first two values; any extra values in the list are not written.
        buffer.PutFloatList(data->values.items, data->values.count < 2 ? data->values.count : 2);
        buffer.PutChar('}');
    }
    buffer.WriteText("}\n");
}

bool CaretStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->type == kValueFloat;
}

void CaretStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    const StructureNode* before = buffer.previousStructure;
    // A Caret directly after an Advance gets no blank line; after anything else it does, if
    // content comes before it.
    buffer.WriteLine("Caret {", 0, buffer.FollowsContent() && !(before && before->type == 'advc'));
    const float* positions = nullptr;
    int32_t count = GetPositions(&positions);
    if (count > 0)
    {
        buffer.WriteText("float {");
        buffer.PutFloatList(positions, count);
        buffer.PutChar('}');
    }
    buffer.WriteText("}\n");
}

int32_t CaretStructure::GetPositions(const float** positions) const
{
    const FloatNode* data = FindFirstFloatChild(this);
    // Without a float child, *positions is left as it was, so callers must check the count before
    // reading it.
    if (!data)
        return 0;
    *positions = data->values.items;
    return data->values.count;
}

} // namespace Vorn
