#pragma once
// SvgReader: turns an SVG text into Morvel structures under a document's root in one pass over
// its tags, without a tree of SVG elements. The structures are those the structure text parser
// would make for the same picture, so the document is resolved and compiled the same way.
#include "base/color/Color.h"
#include "base/containers/InlineArray.h"
#include "base/text/InlineString.h"
#include "base/containers/TreeMap.h"
#include "compiler/svg/SvgAttributes.h"

#include <cstdint>

namespace Vorn
{

class StructureNode;

// A linearGradient or radialGradient element; an element of the reader's gradient map once its
// end tag is read.
class SvgGradient : public MapLink
{
public:
    uint32_t kind;            // 'LINR' or 'RADL'
    InlineString id;          // the key in the gradient map
    float a = 0.0f;           // 'LINR': t = a x + b y + c, 0 at the start point, 1 at the end point;
    float b = 0.0f;           // 'RADL': centre x, centre y and radius
    float c = 0.0f;
    bool objectUnits = true;  // coordinates relative to the filled geometry's box
    // The gradient has no direction or no extent (coinciding end points, radius 0, a transform
    // that cannot be inverted): it paints the last stop's colour.
    bool singleColor = false;
    int32_t stopCount = 0;
    ColorRgba color0 = {0.0f, 0.0f, 0.0f, 1.0f}; // first stop, linear
    ColorRgba color1 = {0.0f, 0.0f, 0.0f, 1.0f}; // last stop when there are two or more

    explicit SvgGradient(uint32_t kindIn) : kind(kindIn) {}
};

// Most svg and g elements that may be open at once. Shapes hang at most five structures below
// their container, so the tree stays within what the structure text parser reads back and
// what the resolve recursion allows.
constexpr int32_t kMaxSvgNesting = 248;

class SvgReader
{
public:
    StructureNode* currentContainer = nullptr; // receives the next element's structures; not owned
    SvgGradient* openGradient = nullptr;       // owned while set
    TreeMap gradientMap;                       // registered gradients by id, owned
    float canvasMinX = 0.0f;                   // canvas rectangle of the last valid svg element
    float canvasMinY = 0.0f;
    float canvasMaxX = 0.0f;
    float canvasMaxY = 0.0f;
    int32_t groupDepth = 0;                    // open g elements that became a Group
    int32_t defsDepth = 0;                     // open defs elements
    InlineArray<SvgStyleRecord, 4> styleStack; // one record per open element with presentation attributes
    // For each open g element, the factor by which the transforms in effect inside it scale
    // areas (the absolute determinant of their product's linear part).
    InlineArray<double, 4> groupAreaScales;

    SvgReader() = default;
    SvgReader(const SvgReader&) = delete;
    SvgReader& operator=(const SvgReader&) = delete;
    ~SvgReader();

    // Scans the NUL-terminated text and appends structures under root. False when the text
    // holds no svg element (also for an empty text or one of text only), when an svg element
    // has no positive width and height, or when svg and g elements nest deeper than
    // kMaxSvgNesting; the structures made stay in the tree, and the caller does not resolve
    // it. A UTF-8 byte order mark is skipped. No pointer into the text is kept.
    [[nodiscard]] bool ReadDocument(const char* text, StructureNode* root);

    // Appends an empty record to the style stack and returns it (valid until the next push).
    SvgStyleRecord* PushStyle();
    // Removes the top record; nothing on an empty stack.
    void PopStyle();
    SvgStyleRecord* GetTopStyle() { return &styleStack[styleStack.count - 1]; }

    // The value of an inherited property: the first non-empty value from the top record down;
    // empty when no record gives it.
    const InlineString& FindInheritedProperty(SvgProperty property) const;

    // The area factor of the transforms in effect in the current container: 1 outside every g.
    double GetContainerAreaScale() const;

    // The registered gradient with this id, or null.
    SvgGradient* FindGradient(const char* id, int32_t length) const;

private:
    // A g start tag: a Layer or a Group becomes the container.
    void OpenGroup(const char* cursor);
    // A g end tag: the container's parent becomes the container. Ignored while the container
    // is the root.
    void CloseGroup();
    // A gradient end tag: the open gradient joins the map when its id is new, else it is deleted.
    void RegisterGradient();
    void DeleteOpenGradient();

    StructureNode* root = nullptr;
};

} // namespace Vorn
