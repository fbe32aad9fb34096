#include "compiler/svg/SvgTransforms.h"

#include "base/structure/StructureNode.h"
#include "base/text/Text.h"
#include "compiler/svg/SvgNumbers.h"
#include "compiler/svg/SvgReader.h"
#include "compiler/svg/SvgStructures.h"
#include "compiler/structures/TransformStructures.h"

#include <cmath>

namespace Vorn
{

namespace
{

constexpr float kRadiansPerDegree = 0.017453292f;

enum TransformItemKind
{
    kItemMatrix,
    kItemTranslate,
    kItemScale,
    kItemRotate,
};

struct TransformItem
{
    TransformItemKind kind;
    int32_t count;    // numbers read
    float values[6];  // the numbers; those not read are 0
};

struct ItemName
{
    const char* name;
    TransformItemKind kind;
    int32_t maxCount;
};

const ItemName kItemNames[] = {
    {"matrix", kItemMatrix, 6},
    {"translate", kItemTranslate, 2},
    {"scale", kItemScale, 2},
    {"rotate", kItemRotate, 3},
};

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Reads the item at the cursor (blanks before it skipped). Returns 1 and advances past the
// item and the blanks after it when one was read, 0 at the end of the text, -1 when the text
// holds no readable item there (unknown name, missing parenthesis, too many numbers).
int32_t ReadTransformItem(const char** cursor, TransformItem* item)
{
    const char* p = *cursor + CountBlanks(*cursor);
    if (*p == 0)
        return 0;
    int32_t nameLength = 0;
    while (IsLetter(p[nameLength]))
        ++nameLength;
    const ItemName* itemName = nullptr;
    for (const ItemName& entry : kItemNames)
    {
        if (TextLength(entry.name) == nameLength && TextEqualCaselessN(p, entry.name, nameLength))
            itemName = &entry;
    }
    if (!itemName)
        return -1;
    p += nameLength;
    p += CountBlanks(p);
    if (*p != '(')
        return -1;
    ++p;
    p += CountBlanks(p);

    item->kind = itemName->kind;
    item->count = 0;
    for (float& value : item->values)
        value = 0.0f;
    while (item->count < itemName->maxCount)
    {
        int32_t length = ParseSvgNumber(p, &item->values[item->count]);
        if (length == 0)
            break;
        ++item->count;
        p += length;
        p += CountBlanks(p);
        if (*p == ',')
        {
            ++p;
            p += CountBlanks(p);
        }
    }
    if (*p != ')')
        return -1;
    ++p;
    *cursor = p + CountBlanks(p);
    return 1;
}

Matrix3 TranslationMatrix(float x, float y)
{
    return Matrix3(1.0f, 0.0f, x, 0.0f, 1.0f, y, 0.0f, 0.0f, 1.0f);
}

Matrix3 ItemMatrix(const TransformItem& item)
{
    const float* v = item.values;
    switch (item.kind)
    {
    case kItemMatrix:
        return Matrix3(v[0], v[2], v[4], v[1], v[3], v[5], 0.0f, 0.0f, 1.0f);
    case kItemTranslate:
        return TranslationMatrix(v[0], v[1]);
    case kItemScale:
        return Matrix3(v[0], 0.0f, 0.0f, 0.0f, item.count >= 2 ? v[1] : v[0], 0.0f, 0.0f, 0.0f, 1.0f);
    default:
    {
        Matrix3 rotation;
        rotation.MakeRotationZ(v[0] * kRadiansPerDegree);
        return TranslationMatrix(v[1], v[2]) * rotation * TranslationMatrix(-v[1], -v[2]);
    }
    }
}

void AppendKindTransform(StructureNode* structure, KindTransformStructure* transform, const char* kind,
                         const float* values, int32_t count)
{
    if (kind)
        transform->kind = kind;
    AppendFloatData(transform, count == 1 ? 0 : count, values, count);
    structure->AppendChild(transform);
}

// Translation and Scale share their form: nothing for the identity value on both axes, kind
// "x" or "y" when only one axis differs from it, else both as float[2].
void AppendAxisTransform(StructureNode* structure, KindTransformStructure* transform, float identity, float x,
                         float y)
{
    if (x == identity && y == identity)
    {
        delete transform;
        return;
    }
    if (y == identity)
        AppendKindTransform(structure, transform, "x", &x, 1);
    else if (x == identity)
        AppendKindTransform(structure, transform, "y", &y, 1);
    else
    {
        const float values[2] = {x, y};
        AppendKindTransform(structure, transform, nullptr, values, 2);
    }
}

// The determinant of the item's linear part: what it multiplies areas by, with the sign of a
// mirroring.
double ItemDeterminant(const TransformItem& item)
{
    const float* v = item.values;
    switch (item.kind)
    {
    case kItemMatrix:
        return double(v[0]) * double(v[3]) - double(v[1]) * double(v[2]);
    case kItemScale:
    {
        const double sx = item.count >= 1 ? v[0] : 1.0;
        return sx * (item.count >= 2 ? double(v[1]) : sx);
    }
    default:
        return 1.0; // translations and rotations keep areas
    }
}

void AppendItemStructures(StructureNode* structure, const TransformItem& item)
{
    const float* v = item.values;
    switch (item.kind)
    {
    case kItemMatrix:
    {
        TransformStructure* transform = new TransformStructure;
        AppendFloatData(transform, 6, v, 6);
        structure->AppendChild(transform);
        break;
    }
    case kItemTranslate:
        AppendAxisTransform(structure, new TranslationStructure, 0.0f, v[0], v[1]);
        break;
    case kItemScale:
    {
        float sx = item.count >= 1 ? v[0] : 1.0f;
        float sy = item.count >= 2 ? v[1] : sx;
        AppendAxisTransform(structure, new ScaleStructure, 1.0f, sx, sy);
        break;
    }
    case kItemRotate:
    {
        if (v[0] == 0.0f)
            break;
        bool centred = v[1] != 0.0f || v[2] != 0.0f;
        if (centred)
            AppendKindTransform(structure, new TranslationStructure, nullptr, v + 1, 2);
        AppendKindTransform(structure, new RotationStructure, nullptr, v, 1);
        if (centred)
        {
            const float back[2] = {-v[1], -v[2]};
            AppendKindTransform(structure, new TranslationStructure, nullptr, back, 2);
        }
        break;
    }
    }
}

} // namespace

bool ParseGradientTransform(const char* text, Matrix3* matrix)
{
    Matrix3 product;
    product.SetIdentity();
    TransformItem item;
    int32_t status;
    while ((status = ReadTransformItem(&text, &item)) > 0)
        product *= ItemMatrix(item);
    if (status < 0)
        return false;
    *matrix = *matrix * product;
    return true;
}

double AddTransformStructures(SvgReader* reader, const char* text, StructureNode* structure)
{
    if (reader->groupDepth == 0)
    {
        // SVG's y axis points down, the album's up: x' = x, y' = minY + maxY - y maps the
        // canvas onto itself upside down.
        const float flip[6] = {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, reader->canvasMinY + reader->canvasMaxY};
        TransformStructure* transform = new TransformStructure;
        AppendFloatData(transform, 6, flip, 6);
        structure->AppendChild(transform);
    }
    TransformItem item;
    double determinant = 1.0;
    while (ReadTransformItem(&text, &item) > 0)
    {
        AppendItemStructures(structure, item);
        determinant *= ItemDeterminant(item);
    }
    return std::fabs(determinant);
}

} // namespace Vorn
