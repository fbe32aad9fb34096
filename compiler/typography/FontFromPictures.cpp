#include "compiler/typography/FontFromPictures.h"

#include "base/files/DirectoryList.h"
#include "base/containers/HashTable.h"
#include "base/text/InlineString.h"
#include "base/text/Text.h"
#include "compiler/typography/ColorGlyphStructures.h"
#include "compiler/structures/FillStructure.h"
#include "compiler/typography/FontMetricStructures.h"
#include "compiler/typography/FontStructure.h"
#include "compiler/structures/GeometryStructure.h"
#include "compiler/typography/GlyphStructure.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/structures/StyleStructures.h"
#include "compiler/structures/TransformStructures.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace Vorn
{

namespace
{

using CurveList = InlineArray<QuadraticBezier2, 0>;

// A kept layer glyph, found by the hash of its curves.
class LayerGlyphEntry : public HashEntry
{
public:
    explicit LayerGlyphEntry(GlyphStructure* layerGlyph) : glyph(layerGlyph) {}
    GlyphStructure* glyph;
};

uint32_t CurveListHash(const CurveList& curves)
{
    uint32_t hash = 0;
    for (const QuadraticBezier2& curve : curves)
    {
        const float values[6] = {curve.p0.x, curve.p0.y, curve.p1.x, curve.p1.y, curve.p2.x, curve.p2.y};
        for (float value : values)
        {
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            hash = (hash << 13 | hash >> 19) ^ bits;
        }
    }
    return hash;
}

// Equal as floating-point numbers: 0.0 equals -0.0, a NaN nothing.
bool CurveListEqual(const CurveList& a, const CurveList& b)
{
    if (a.count != b.count)
        return false;
    for (int32_t i = 0; i < a.count; ++i)
    {
        const QuadraticBezier2& p = a[i];
        const QuadraticBezier2& q = b[i];
        if (!(p.p0.x == q.p0.x && p.p0.y == q.p0.y && p.p1.x == q.p1.x && p.p1.y == q.p1.y && p.p2.x == q.p2.x &&
              p.p2.y == q.p2.y))
            return false;
    }
    return true;
}

// What the font is being built from and into.
struct FontBuild
{
    FontStructure* font;
    int32_t* codeTable;            // glyph index per code point, 0 = unmapped
    PointerArray<GlyphStructure> glyphs; // by index
    HashTable layerGlyphs{32, 4};  // LayerGlyphEntry of every kept layer glyph
    FILE* messages;
};

// One picture being turned into a glyph.
struct PictureBuild
{
    MorvelDocument* picture;
    UInt32Node* layers;       // the Component's glyph list
    ByteNode* colors;         // the Component's colours, four bytes a layer
    GlyphStructure* openLayer = nullptr;
    uint32_t openColor = 0;
    Affine3 normalize;        // canvas to the glyph's unit square
};

GlyphStructure* AddGlyph(FontBuild& build)
{
    GlyphStructure* glyph = new GlyphStructure(uint32_t(build.glyphs.count));
    build.glyphs.Append(glyph);
    build.font->AppendChild(glyph);
    return glyph;
}

void PrintSkipped(FILE* messages, const char* reason, const char* name)
{
    if (!messages)
        return;
    std::fprintf(messages, "Warning: %s; picture skipped:\n%s\n", reason, name);
}

// A structure whose shapes count as the picture's: Groups and Layers are entered.
bool IsEnteredContainer(const StructureNode* node)
{
    return node->type == 'grup' || node->type == 'layr';
}

// The first geometry the glyph walk would take, or null.
const StructureNode* FindFirstGeometry(const MorvelDocument* picture)
{
    const StructureNode* root = &picture->root;
    const TreeNode* node = root->firstChild;
    while (node)
    {
        const StructureNode* structure = static_cast<const StructureNode*>(node);
        if (structure->baseType == kBaseTypeGeometry)
            return structure;
        node = IsEnteredContainer(structure) ? root->NextInSubtree(node) : root->NextSkippingChildren(node);
    }
    return nullptr;
}

// Whether an extent is finite and not zero, with a finite reciprocal. A canvas given from right
// to left (or top to bottom) has a negative one and maps mirrored.
bool HasExtent(float extent)
{
    float size = std::fabs(extent);
    return size > 0.0f && size <= FLT_MAX && 1.0f / size <= FLT_MAX;
}

// False, after a message, for a picture that cannot become a glyph.
bool IsUsablePicture(const PictureFile& file, FILE* messages)
{
    const float* rect = file.document->canvasRect;
    // Without a canvas area the picture has no square to map onto.
    if (!HasExtent(rect[2] - rect[0]) || !HasExtent(rect[3] - rect[1]))
    {
        PrintSkipped(messages, "Picture has no canvas area", file.name);
        return false;
    }
    if (!FindFirstGeometry(file.document))
    {
        PrintSkipped(messages, "Picture holds no geometry", file.name);
        return false;
    }
    return true;
}

// Finishes the open layer glyph: its geometry resolves again under its one Transform, its
// curves are gathered, and it is kept or, when an earlier layer glyph has the same curves,
// replaced by that one in the layer list.
ResultCode FinishLayerGlyph(FontBuild& build, PictureBuild& picture)
{
    GlyphStructure* layer = picture.openLayer;
    if (!layer)
        return kResultOkay;
    picture.openLayer = nullptr;
    // A failed resolve leaves curves that have been transformed once already: never transform
    // them again.
    VORN_RETURN_IF_ERROR(layer->StructureNode::Resolve(picture.picture));
    ResolveSubtree(picture.picture, layer);
    VORN_RETURN_IF_ERROR(FinishGlyph(layer, build.font));

    uint32_t hash = CurveListHash(layer->curves);
    for (HashEntry* entry = build.layerGlyphs.GetBucket(hash)->first; entry; entry = entry->next)
    {
        const GlyphStructure* kept = static_cast<LayerGlyphEntry*>(entry)->glyph;
        if (entry->hash == hash && CurveListEqual(kept->curves, layer->curves))
        {
            picture.layers->values[picture.layers->values.count - 1] = kept->index;
            delete layer;
            return kResultOkay;
        }
    }
    build.glyphs.Append(layer);
    build.layerGlyphs.Insert(new LayerGlyphEntry(layer), hash, [](const HashEntry*, const HashEntry*) { return false; });
    return kResultOkay;
}

// The fill colour of a geometry as sRGB bytes (opaque black without a Fill or its Color); its
// Fill is deleted, and the geometry forgets it.
uint32_t TakeFillColor(GeometryStructureBase* geometry)
{
    ColorRgba8 color = {0, 0, 0, 255};
    if (StructureNode* fill = geometry->FindFirstChildOfType('fill'))
    {
        const ColorStructure* source = static_cast<const ColorStructure*>(fill->FindFirstChildOfType('colr'));
        if (source && source->colorData && source->colorCount > 0)
            color = source->GetColorRgba8(0);
        geometry->fillStructure = nullptr;
        delete fill;
    }
    return uint32_t(color.red) | uint32_t(color.green) << 8 | uint32_t(color.blue) << 16 | uint32_t(color.alpha) << 24;
}

// Puts the geometry into the layer glyph of its colour, under one Transform that places it in
// the glyph's unit square.
ResultCode AddPictureGeometry(FontBuild& build, PictureBuild& picture, GeometryStructureBase* geometry)
{
    uint32_t color = TakeFillColor(geometry);
    if (!picture.openLayer || picture.openColor != color)
    {
        VORN_RETURN_IF_ERROR(FinishLayerGlyph(build, picture));
        uint32_t index = uint32_t(build.glyphs.count);
        picture.layers->values.Append(index);
        for (int32_t shift = 0; shift < 32; shift += 8)
            picture.colors->values.Append(uint8_t(color >> shift));
        picture.openLayer = new GlyphStructure(index);
        build.font->AppendChild(picture.openLayer);
        picture.openColor = color;
    }
    picture.openLayer->AppendChild(geometry);

    Affine3 placed = picture.normalize * geometry->worldMatrix;
    for (StructureNode* child = geometry->GetFirstChild(); child;)
    {
        StructureNode* following = child->GetNextSibling();
        if (child->baseType == kBaseTypeTransform)
            delete child;
        child = following;
    }
    TransformStructure* transform = new TransformStructure;
    FloatNode* data = new FloatNode(6);
    const float columns[6] = {placed(0, 0), placed(1, 0), placed(0, 1), placed(1, 1), placed(0, 3), placed(1, 3)};
    for (float value : columns)
        data->values.Append(value);
    transform->AppendChild(data);
    geometry->PrependChild(transform);
    return kResultOkay;
}

// One picture to its glyph and layer glyphs.
ResultCode AddPictureGlyph(FontBuild& build, MorvelDocument* document)
{
    PictureBuild picture;
    picture.picture = document;
    // x' = (x - L) / (R - L), y' = (y - B) / (T - B) - 0.125: the canvas onto the unit square,
    // moved down by 0.125.
    const float* rect = document->canvasRect;
    float sx = 1.0f / (rect[2] - rect[0]);
    float sy = 1.0f / (rect[3] - rect[1]);
    picture.normalize = Affine3(sx, 0.0f, 0.0f, -rect[0] * sx, 0.0f, sy, 0.0f, -0.125f - sy * rect[1], 0.0f, 0.0f,
                                0.0f, 0.0f);

    GlyphStructure* glyph = AddGlyph(build);
    AdvanceStructure* advance = new AdvanceStructure;
    FloatNode* advanceData = new FloatNode;
    advanceData->values.Append(1.0f);
    advance->AppendChild(advanceData);
    glyph->AppendChild(advance);
    EmojiStructure* emoji = new EmojiStructure;
    ComponentStructure* component = new ComponentStructure;
    picture.layers = new UInt32Node;
    component->AppendChild(picture.layers);
    ColorStructure* color = new ColorStructure;
    picture.colors = new ByteNode(4);
    color->AppendChild(picture.colors);
    component->AppendChild(color);
    emoji->AppendChild(component);
    glyph->AppendChild(emoji);

    const StructureNode* root = &document->root;
    TreeNode* node = root->firstChild;
    while (node)
    {
        StructureNode* structure = static_cast<StructureNode*>(node);
        if (IsEnteredContainer(structure))
        {
            node = root->NextInSubtree(node);
            continue;
        }
        // The geometry moves out of the picture: find what follows it first.
        node = root->NextSkippingChildren(node);
        if (structure->baseType == kBaseTypeGeometry)
            VORN_RETURN_IF_ERROR(AddPictureGeometry(build, picture, static_cast<GeometryStructureBase*>(structure)));
    }
    return FinishLayerGlyph(build, picture);
}

// One CharMap per run of mapped code points.
void AddCharacterMaps(FontBuild& build)
{
    for (int32_t first = 0; first < kCodePointCount;)
    {
        if (build.codeTable[first] == 0)
        {
            ++first;
            continue;
        }
        int32_t end = first;
        int32_t largest = 0;
        while (end < kCodePointCount && build.codeTable[end] != 0)
            largest = std::max(largest, build.codeTable[end++]);
        CharMapStructure* charMap = new CharMapStructure;
        charMap->firstCodePoint = uint32_t(first);
        // Glyph indices past 16 bits need the wide list.
        if (largest > 0xFFFF)
        {
            UInt32Node* list = new UInt32Node;
            for (int32_t c = first; c < end; ++c)
                list->values.Append(uint32_t(build.codeTable[c]));
            charMap->AppendChild(list);
        }
        else
        {
            UInt16Node* list = new UInt16Node;
            for (int32_t c = first; c < end; ++c)
                list->values.Append(uint16_t(build.codeTable[c]));
            charMap->AppendChild(list);
        }
        build.font->AppendChild(charMap);
        first = end;
    }
}

bool HasDash(const char* name)
{
    return FindChar(name, '-') >= 0;
}

ResultCode AddSequencePicture(FontBuild& build, const PictureFile& file)
{
    const char* cursor = file.name;
    InlineArray<uint32_t, 16> codePoints;
    int32_t count = ParseCodePointSequence(&cursor, codePoints);
    if (count < 2 || build.codeTable[codePoints[0]] == 0 || !IsUsablePicture(file, build.messages))
        return kResultOkay;
    InlineArray<uint32_t, 16> components;
    for (int32_t i = 1; i < count; ++i)
    {
        int32_t& entry = build.codeTable[codePoints[i]];
        if (entry == 0)
            entry = int32_t(AddGlyph(build)->index);
        components.Append(uint32_t(entry));
    }
    GlyphStructure* first = build.glyphs[build.codeTable[codePoints[0]]];
    first->AddCompositionSequence('ccmp', components.count, components.items, uint32_t(build.glyphs.count));
    return AddPictureGlyph(build, file.document);
}

} // namespace

uint32_t ParseHexCodePoint(const char** cursor)
{
    uint32_t value = 0;
    int32_t digits = 0;
    for (;; ++*cursor, ++digits)
    {
        char c = **cursor;
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else
            break;
        value = value << 4 | digit;
    }
    // More than eight digits would push leading ones out and name another code point.
    return digits <= 8 && value < uint32_t(kCodePointCount) ? value : 0;
}

int32_t ParseCodePointSequence(const char** cursor, InlineArray<uint32_t, 16>& codePoints)
{
    for (;;)
    {
        uint32_t codePoint = ParseHexCodePoint(cursor);
        if (codePoint == 0)
            return 0;
        codePoints.Append(codePoint);
        if (**cursor != '-')
            return codePoints.count;
        ++*cursor;
    }
}

ResultCode BuildFontFromPictures(int32_t count, const PictureFile* pictures, MorvelDocument* target, FILE* messages)
{
    FontBuild build;
    build.font = new FontStructure;
    build.messages = messages;
    target->root.AppendChild(build.font);
    build.codeTable = new int32_t[kCodePointCount]();
    AddGlyph(build);

    ResultCode result = kResultOkay;
    // Single code points first, so that sequences find the glyphs of their code points.
    for (int32_t i = 0; i < count && result == kResultOkay; ++i)
    {
        const PictureFile& file = pictures[i];
        if (!file.document || HasDash(file.name))
            continue;
        const char* cursor = file.name;
        uint32_t codePoint = ParseHexCodePoint(&cursor);
        if (codePoint == 0 || !IsUsablePicture(file, messages))
            continue;
        build.codeTable[codePoint] = build.glyphs.count;
        result = AddPictureGlyph(build, file.document);
    }
    for (int32_t i = 0; i < count && result == kResultOkay; ++i)
    {
        if (pictures[i].document && HasDash(pictures[i].name))
            result = AddSequencePicture(build, pictures[i]);
    }
    if (result == kResultOkay)
    {
        AddCharacterMaps(build);
        SizeGlyphTable(build.font, uint32_t(build.glyphs.count));
        result = target->Resolve();
    }
    delete[] build.codeTable;
    return result;
}

bool BuildFontFromDirectory(const char* directory, PictureLoader load, MorvelDocument* target, FILE* messages)
{
    LinkedList listing;
    (void)ListDirectory(directory, listing);
    PointerArray<DirectoryEntry> entries;
    for (ListLink* link = listing.first; link; link = link->next)
        entries.Append(static_cast<DirectoryEntry*>(link));
    // Byte order of the names on every system, so a directory always gives the same font.
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry* a, const DirectoryEntry* b) { return std::strcmp(a->name, b->name) < 0; });

    InlineArray<PictureFile, 0> pictures;
    for (DirectoryEntry* entry : entries)
    {
        InlineString path(directory, "/");
        path += entry->name;
        MorvelDocument* document = new MorvelDocument;
        if (!load(path.GetText(), document, messages))
        {
            delete document;
            document = nullptr;
        }
        pictures.Append({entry->name, document});
    }
    ResultCode result = BuildFontFromPictures(pictures.count, pictures.items, target, messages);
    for (int32_t i = pictures.count - 1; i >= 0; --i)
        delete pictures[i].document;
    if (result == kResultOkay)
        return true;
    if (messages)
    {
        char code[5];
        std::fprintf(messages, "Error: The font built from the pictures does not resolve ('%s').\n%s\n",
                     ResultCodeText(result, code), ResultMessage(result));
    }
    return false;
}

} // namespace Vorn
