/*
 * Turns structure identifiers read from text into new nodes through a table of factory functions,
 * decides which node types may stand at the top level, and resolves a loaded document. Resolve
 * runs the base document's resolve, then updates world matrices and transformed curves in every
 * top-level subtree, then finishes each top-level font. SetCanvasRange derives the scale and
 * offset that map the canvas into a unit square.
 */
#include "compiler/morvel/MorvelDocument.h"

#include "base/text/Text.h"
#include "compiler/typography/AlternateStructures.h"
#include "compiler/structures/CanvasStructure.h"
#include "compiler/typography/ColorGlyphStructures.h"
#include "compiler/structures/FillStructure.h"
#include "compiler/typography/FontMetricStructures.h"
#include "compiler/typography/FontStructure.h"
#include "compiler/structures/GeometryStructure.h"
#include "compiler/typography/GlyphStructure.h"
#include "compiler/structures/LayerStructure.h"
#include "compiler/structures/NameStructures.h"
#include "compiler/structures/NodeStructures.h"
#include "compiler/structures/PathStructure.h"
#include "compiler/structures/ShapeStructures.h"
#include "compiler/structures/StrokeStructure.h"
#include "compiler/structures/StyleStructures.h"
#include "compiler/typography/SubstitutionStructures.h"
#include "compiler/structures/TransformStructures.h"

#include <cfloat>

namespace Vorn
{

namespace
{

// Factory for one table entry: a new default-constructed T, handed to the caller.
template <typename T>
StructureNode* Make()
{
    return new T;
}

struct StructureMaker
{
    const char* identifier;
    StructureNode* (*make)();
};

// The structures that text may name, by their identifiers.
constexpr StructureMaker kStructureMakers[] = {
    {"Canvas", Make<CanvasStructure>},
    {"Name", Make<NameStructure>},
    {"Message", Make<MessageStructure>},
    {"Layer", Make<LayerStructure>},
    {"Transform", Make<TransformStructure>},
    {"Translation", Make<TranslationStructure>},
    {"Rotation", Make<RotationStructure>},
    {"Scale", Make<ScaleStructure>},
    {"Offset", Make<OffsetStructure>},
    {"Range", Make<RangeStructure>},
    {"Radius", Make<RadiusStructure>},
    {"Color", Make<ColorStructure>},
    {"Gradient", Make<GradientStructure>},
    {"Opacity", Make<OpacityStructure>},
    {"Dash", Make<DashStructure>},
    {"Fill", Make<FillStructure>},
    {"Stroke", Make<StrokeStructure>},
    {"Group", Make<GroupStructure>},
    {"Object", Make<ObjectStructure>},
    {"Instance", Make<InstanceStructure>},
    {"Line", Make<LineStructure>},
    {"Rect", Make<RectStructure>},
    {"Circle", Make<CircleStructure>},
    {"Polygon", Make<PolygonStructure>},
    {"Path", Make<PathStructure>},
    {"Font", Make<FontStructure>},
    {"Metric", Make<MetricStructure>},
    {"CharMap", Make<CharMapStructure>},
    {"Advance", Make<AdvanceStructure>},
    {"Bearing", Make<BearingStructure>},
    {"Caret", Make<CaretStructure>},
    {"Kern", Make<KernStructure>},
    {"Match", Make<MatchStructure>},
    {"Rule", Make<RuleStructure>},
    {"Sequence", Make<SequenceStructure>},
    {"Alternate", Make<AlternateStructure>},
    {"Anchor", Make<AnchorStructure>},
    {"Component", Make<ComponentStructure>},
    {"Emoji", Make<EmojiStructure>},
    {"Glyph", Make<GlyphStructure>},
    // Written by the font writer, so read back as well.
    {"Decompose", Make<DecomposeStructure>},
    {"Paint", Make<PaintStructure>},
};

// For an infinity or NaN, x - x is NaN and the comparison fails; for any finite x it is exactly 0.
bool IsFinite(float x)
{
    return x - x == 0.0f;
}

} // namespace

MorvelDocument::~MorvelDocument()
{
    fontList.RemoveAll();
}

// Linear search with an exact TextEqual match; an identifier not in the table gives null, and no
// node is made.
StructureNode* MorvelDocument::MakeNode(const InlineString& identifier)
{
    for (const StructureMaker& maker : kStructureMakers)
    {
        if (TextEqual(identifier.GetText(), maker.identifier))
            return maker.make();
    }
    return nullptr;
}

// Canvas, Layer, Group, Object, Instance and Font nodes are accepted at the top level, as is any
// node whose base type is geometry; every other node is refused.
bool MorvelDocument::AcceptTopLevel(StructureNode* node)
{
    switch (node->type)
    {
    case 'canv':
    case 'layr':
    case 'grup':
    case 'objc':
    case 'inst':
    case 'font':
        return true;
    default:
        return node->baseType == kBaseTypeGeometry;
    }
}

ResultCode MorvelDocument::Resolve()
{
    // A node recorded by an earlier resolve would otherwise take the place of this one's.
    errorNode = nullptr;
    // When the base resolve fails, the code returns before any world matrix is updated or any font
    // is finished.
    VORN_RETURN_IF_ERROR(StructureDocument::Resolve());
    for (StructureNode* child = root.GetFirstChild(); child; child = child->GetNextSibling())
        ResolveSubtree(this, child);
    // Fonts are finished only after every top-level subtree has been through ResolveSubtree; the
    // first font that fails ends the resolve, and later fonts stay unfinished.
    for (StructureNode* child = root.GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->type == 'font')
            VORN_RETURN_IF_ERROR(FinishFont(static_cast<FontStructure*>(child), this));
    }
    return kResultOkay;
}

ResultCode MorvelDocument::SetCanvasRange(const float xInterval[2], const float yInterval[2])
{
    float width = xInterval[1] - xInterval[0];
    float height = yInterval[1] - yInterval[0];
    float side = width > height ? width : height;
    // A canvas without extent (or with a non-finite one) cannot be mapped into the unit square.
    if (!(side > 0.0f) || !IsFinite(side) || !IsFinite(1.0f / side))
        return kResultInvalidCanvasRange;
    canvasRect[0] = xInterval[0];
    canvasRect[1] = yInterval[0];
    canvasRect[2] = xInterval[1];
    canvasRect[3] = yInterval[1];
    canvasScale = 1.0f / side;
    // The longer axis spans the square and the shorter one is centred in it: x 0..200 and y 0..100
    // give side 200, scale 0.005, offset x (0+200-200)/2 = 0 and offset y (0+100-200)/2 = -50.
    canvasOffset[0] = (xInterval[0] + xInterval[1] - side) * 0.5f;
    canvasOffset[1] = (yInterval[0] + yInterval[1] - side) * 0.5f;
    return kResultOkay;
}

// Geometry nodes update their world matrix and transform their curves, while Node-based nodes only
// update their world matrix; any other node is passed over, but the walk still enters its
// children.
void ResolveSubtree(MorvelDocument*, StructureNode* structure)
{
    StructureNode* node = structure;
    while (node)
    {
        if (node->baseType == kBaseTypeGeometry)
        {
            static_cast<GeometryStructureBase*>(node)->UpdateWorldMatrix();
            static_cast<GeometryStructureBase*>(node)->TransformCurves();
            // The walk skips a geometry node's children, so none of them is updated here.
            node = static_cast<StructureNode*>(structure->NextSkippingChildren(node));
            continue;
        }
        if (node->baseType == kBaseTypeNode)
            static_cast<NodeStructureBase*>(node)->UpdateWorldMatrix();
        node = static_cast<StructureNode*>(structure->NextInSubtree(node));
    }
}

} // namespace Vorn
