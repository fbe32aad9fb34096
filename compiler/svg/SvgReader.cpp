/*
 * Reads an SVG document tag by tag without building an element tree. ReadElementName classifies
 * each tag's name; start tags go to the element readers and end tags to the closing steps here,
 * while text, comments and unknown tags are stepped over. The reader's fields carry state between
 * tags: currentContainer receives new structures, styleStack holds presentation records,
 * groupAreaScales follows the g nesting, defsDepth suppresses shapes and svg elements inside defs,
 * and openGradient gathers stops until its end tag moves it into gradientMap. Paints are looked up
 * while a shape is read, so a gradient must be closed before any shape that uses it.
 */
#include "compiler/svg/SvgReader.h"

#include "base/structure/StructureNode.h"
#include "base/text/Text.h"
#include "compiler/structures/LayerStructure.h"
#include "compiler/structures/NodeStructures.h"
#include "compiler/svg/SvgElements.h"
#include "compiler/svg/SvgNumbers.h"
#include "compiler/svg/SvgStyles.h"
#include "compiler/svg/SvgTransforms.h"

namespace Vorn
{

namespace
{

// IsShape relies on kElementLine through kElementPath being consecutive; a new shape belongs
// inside that range and anything else outside it.
enum SvgElement
{
    kElementUnknown,
    kElementSvg,
    kElementG,
    kElementDefs,
    kElementLine,
    kElementRect,
    kElementCircle,
    kElementEllipse,
    kElementPolygon,
    kElementPolyline,
    kElementPath,
    kElementLinearGradient,
    kElementRadialGradient,
    kElementStop,
};

struct ElementName
{
    const char* name;
    SvgElement element;
};

// Names are stored lower case and compared caselessly, so linearGradient matches lineargradient.
const ElementName kElementNames[] = {
    {"svg", kElementSvg},
    {"g", kElementG},
    {"defs", kElementDefs},
    {"line", kElementLine},
    {"rect", kElementRect},
    {"circle", kElementCircle},
    {"ellipse", kElementEllipse},
    {"polygon", kElementPolygon},
    {"polyline", kElementPolyline},
    {"path", kElementPath},
    {"lineargradient", kElementLinearGradient},
    {"radialgradient", kElementRadialGradient},
    {"stop", kElementStop},
};

bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The element whose name starts at text, and its length. A name is a run of ASCII letters and
// digits that does not start with a digit, compared without regard to case. It must end the
// tag's name: a name followed by anything but a blank, "/", ">" or the end (a prefix such as
// the svg of svg:rect) is unknown, so a prefixed element never runs another element's reader.
SvgElement ReadElementName(const char* text, int32_t* length)
{
    int32_t n = 0;
    // A leading digit leaves n at 0 and the name unknown; so are <?xml and <!DOCTYPE tags, whose
    // first byte is no name byte.
    if (!(text[0] >= '0' && text[0] <= '9'))
    {
        while (IsNameByte(text[n]))
            ++n;
    }
    *length = n;
    char next = text[n];
    // For svg:rect, n is 3 and next is ':', so the tag is unknown though length still reports 3.
    if (n == 0 || !(next == 0 || next == '/' || next == '>' || IsSvgBlank(next)))
        return kElementUnknown;
    for (const ElementName& entry : kElementNames)
    {
        if (TextLength(entry.name) == n && TextEqualCaselessN(text, entry.name, n))
            return entry.element;
    }
    return kElementUnknown;
}

// The first ">" outside double quotes, or the terminating NUL.
const char* FindTagEnd(const char* text)
{
    bool quoted = false;
    // Only double quotes hide a '>'; an unmatched quote carries the search to the NUL.
    for (; *text; ++text)
    {
        if (*text == '"')
            quoted = !quoted;
        else if (*text == '>' && !quoted)
            break;
    }
    return text;
}

// Whether the tag closes itself: a "/" right before its end (name: the element name's start).
bool IsEmptyElement(const char* name, const char* tagEnd)
{
    // tagEnd > name keeps the look-back inside the tag; when the search reached the NUL, the byte
    // before it is tested.
    return tagEnd > name && tagEnd[-1] == '/';
}

bool IsShape(SvgElement element)
{
    return element >= kElementLine && element <= kElementPath;
}

// Reached only for elements IsShape accepts, so the default branch is the path element.
void ReadShape(SvgReader* reader, SvgElement element, const char* cursor)
{
    switch (element)
    {
    case kElementLine:
        ReadLineElement(reader, cursor);
        break;
    case kElementRect:
        ReadRectElement(reader, cursor);
        break;
    case kElementCircle:
        ReadCircleElement(reader, cursor);
        break;
    case kElementEllipse:
        ReadEllipseElement(reader, cursor);
        break;
    case kElementPolygon:
        ReadPolyElement(reader, cursor, false);
        break;
    case kElementPolyline:
        ReadPolyElement(reader, cursor, true);
        break;
    default:
        ReadPathElement(reader, cursor);
        break;
    }
}

} // namespace

SvgReader::~SvgReader()
{
    // A gradient whose end tag was never read is owned by nothing else, so it is deleted here.
    DeleteOpenGradient();
    gradientMap.Purge();
}

SvgStyleRecord* SvgReader::PushStyle()
{
    return styleStack.Append();
}

void SvgReader::PopStyle()
{
    if (styleStack.count > 0)
        styleStack.SetCount(styleStack.count - 1);
}

const InlineString& SvgReader::FindInheritedProperty(SvgProperty property) const
{
    // A static empty string lets callers call GetText without checking for a missing value, and it
    // outlives every call.
    static const InlineString empty;
    // Searched from the top, so the innermost element that sets the property wins.
    for (int32_t i = styleStack.count - 1; i >= 0; --i)
    {
        if (!styleStack[i].values[property].IsEmpty())
            return styleStack[i].values[property];
    }
    return empty;
}

double SvgReader::GetContainerAreaScale() const
{
    return groupAreaScales.count > 0 ? groupAreaScales[groupAreaScales.count - 1] : 1.0;
}

SvgGradient* SvgReader::FindGradient(const char* id, int32_t length) const
{
    // The id lies inside a url(#id) text and is not NUL-terminated; copying length bytes gives
    // TextLess a terminated key.
    InlineString key(id, length);
    MapLink* link = gradientMap.root;
    // A binary search in the TextLess order that RegisterGradient inserts by.
    while (link)
    {
        SvgGradient* gradient = static_cast<SvgGradient*>(link);
        if (TextLess(key.GetText(), gradient->id.GetText()))
            link = link->left;
        else if (TextLess(gradient->id.GetText(), key.GetText()))
            link = link->right;
        else
            return gradient;
    }
    return nullptr;
}

void SvgReader::DeleteOpenGradient()
{
    delete openGradient;
    openGradient = nullptr;
}

void SvgReader::RegisterGradient()
{
    SvgGradient* gradient = openGradient;
    // openGradient is cleared before any branch, so ownership moves here and every path either
    // links the gradient into the map or deletes it.
    openGradient = nullptr;
    if (!gradient)
        return;
    // A gradient without an id could never be found, so it is dropped.
    if (gradient->id.IsEmpty())
    {
        delete gradient;
        return;
    }
    const char* id = gradient->id.GetText();
    MapLink* link = gradientMap.root;
    if (!link)
    {
        gradientMap.InsertRoot(gradient);
        return;
    }
    for (;;)
    {
        const char* other = static_cast<SvgGradient*>(link)->id.GetText();
        if (TextLess(id, other))
        {
            if (!link->left)
            {
                gradientMap.InsertLeft(link, gradient);
                return;
            }
            link = link->left;
        }
        else if (TextLess(other, id))
        {
            if (!link->right)
            {
                gradientMap.InsertRight(link, gradient);
                return;
            }
            link = link->right;
        }
        else
        {
            // The first definition of an id wins.
            delete gradient;
            return;
        }
    }
}

void SvgReader::OpenGroup(const char* cursor)
{
    SvgStyleRecord* record = PushStyle();
    bool layerCandidate = false;
    bool atRoot = currentContainer == root;
    SvgAttribute attribute;
    while (ReadAttribute(&cursor, &attribute))
    {
        // A g becomes a Layer only as a direct child of the root whose id starts with layer in any
        // case (Layer_1 does); there the id decides nothing else, elsewhere it goes to
        // SetPresentationAttribute like any attribute.
        if (atRoot && AttributeNameIs(attribute, "id"))
            layerCandidate = attribute.valueLength >= 5 && TextEqualCaselessN(attribute.value, "layer", 5);
        else
            SetPresentationAttribute(attribute, record, false);
    }

    const double areaScale = GetContainerAreaScale();
    // A layer candidate with a transform falls through to a Group. A Layer keeps the enclosing
    // area scale and is not counted in groupDepth, but its style record and scale entry are still
    // pushed, so CloseGroup pops evenly.
    if (layerCandidate && record->values[kSvgTransform].IsEmpty())
    {
        LayerStructure* layer = new LayerStructure;
        currentContainer->AppendChild(layer);
        currentContainer = layer;
        groupAreaScales.Append(areaScale);
        AddOpacityStructure(record->values[kSvgOpacity].GetText(), layer);
        return;
    }

    GroupStructure* group = new GroupStructure;
    currentContainer->AppendChild(group);
    currentContainer = group;
    // The pushed factor is the enclosing one times what AddTransformStructures returns for this
    // g's transform, so nested factors multiply: 2 inside 3 gives 6.
    groupAreaScales.Append(areaScale * AddTransformStructures(this, record->values[kSvgTransform].GetText(), group));
    ++groupDepth;
    AddOpacityStructure(record->values[kSvgOpacity].GetText(), group);
}

void SvgReader::CloseGroup()
{
    // An end tag at the root pops nothing, which keeps the scale stack paired with the open g
    // elements.
    if (currentContainer == root)
        return;
    currentContainer = currentContainer->GetParent();
    if (groupDepth > 0)
        --groupDepth;
    if (groupAreaScales.count > 0)
        groupAreaScales.SetCount(groupAreaScales.count - 1);
    PopStyle();
}

bool SvgReader::ReadDocument(const char* text, StructureNode* rootNode)
{
    // Clearing a gradient left open, the canvas, the depths and the scale stack lets one reader
    // start another document.
    root = rootNode;
    currentContainer = rootNode;
    DeleteOpenGradient();
    canvasMinX = canvasMinY = canvasMaxX = canvasMaxY = 0.0f;
    groupDepth = 0;
    defsDepth = 0;
    groupAreaScales.SetCount(0);

    bool result = true;
    bool sawSvg = false;
    const char* p = text;
    if (uint8_t(p[0]) == 0xEF && uint8_t(p[1]) == 0xBB && uint8_t(p[2]) == 0xBF)
        p += 3;

    for (;;)
    {
        p += CountBlanks(p);
        // Text before the first tag ends reading; after each tag the scan below has already moved
        // p to the next '<'.
        if (*p != '<')
            break;

        if (p[1] == '!' && p[2] == '-' && p[3] == '-')
        {
            // Searched from the opener's first hyphen, so "<!-->" is a whole comment.
            int32_t close = FindText(p + 2, "-->");
            // An unterminated comment ends reading, keeping what was read so far.
            if (close < 0)
                break;
            // 2 reaches the first hyphen, close is the distance from there to -->, and 3 is its
            // length, so p lands just past the comment.
            p += 2 + close + 3;
            continue;
        }

        bool endTag = p[1] == '/';
        const char* name = p + 1 + (endTag ? 1 : 0);
        int32_t nameLength = 0;
        SvgElement element = ReadElementName(name, &nameLength);
        // tagEnd is found before the element readers run; they get cursor at the first attribute,
        // and p resumes from tagEnd whatever they consume.
        const char* tagEnd = FindTagEnd(name + nameLength);
        const char* cursor = name + nameLength;
        cursor += CountBlanks(cursor);

        if (endTag)
        {
            switch (element)
            {
            // Each end tag undoes its start tag: </g> pops a container, </defs> a defs level, and
            // a gradient end tag registers the open gradient.
            case kElementG:
                CloseGroup();
                break;
            // PopStyle ignores an empty stack, so a stray </svg> does nothing.
            case kElementSvg:
                PopStyle();
                break;
            case kElementDefs:
                if (defsDepth > 0)
                    --defsDepth;
                break;
            case kElementLinearGradient:
            case kElementRadialGradient:
                RegisterGradient();
                break;
            default:
                break;
            }
        }
        else if (element == kElementSvg)
        {
            // An svg inside defs is skipped; the nesting limit counts style records and ends the
            // whole read with false at once.
            if (defsDepth == 0)
            {
                if (styleStack.count >= kMaxSvgNesting)
                    return false;
                sawSvg = true;
                if (!ReadSvgElement(this, cursor))
                    result = false;
            }
        }
        else if (element == kElementG)
        {
            // A self-closing g opens nothing, since no end tag will close it.
            if (!IsEmptyElement(name, tagEnd))
            {
                if (styleStack.count >= kMaxSvgNesting)
                    return false;
                OpenGroup(cursor);
            }
        }
        else if (IsShape(element))
        {
            // Shapes inside defs are not read at all.
            if (defsDepth == 0)
                ReadShape(this, element, cursor);
        }
        else
        {
            switch (element)
            {
            case kElementDefs:
                // A self-closing defs is not counted, as no </defs> will lower the count.
                if (!IsEmptyElement(name, tagEnd))
                    ++defsDepth;
                break;
            case kElementLinearGradient:
                // Gradients are read inside or outside defs; a new start tag drops a gradient left
                // open, such as a self-closing one that never got an end tag.
                DeleteOpenGradient();
                openGradient = new SvgGradient('LINR');
                ReadLinearGradientElement(this, cursor);
                break;
            case kElementRadialGradient:
                DeleteOpenGradient();
                openGradient = new SvgGradient('RADL');
                ReadRadialGradientElement(this, cursor);
                break;
            case kElementStop:
                if (openGradient)
                    ReadStopElement(this, cursor);
                break;
            default:
                break;
            }
        }

        // Bytes between tags, text content included, are skipped up to the next '<'.
        p = tagEnd;
        while (*p && *p != '<')
            ++p;
        if (!*p)
            break;
    }
    // A read that met no svg start tag outside defs fails even when every tag was read.
    return result && sawSvg;
}

} // namespace Vorn
