/*
 * Builds the default FormatState and copies states. InitFormatState zeroes the record first, so
 * every field not named keeps 0.
 */
#include "renderer/format/FormatState.h"

#include "renderer/geometry/GeometryBuffer.h"

#include <cstring>

namespace Vorn
{
namespace
{

// Both colours default to opaque black, with the gradient off over heights 0 to 1.
void InitPassStyle(PassStyle& pass)
{
    pass.offset[0] = 0.0f;
    pass.offset[1] = 0.0f;
    ColorGradient& g = pass.gradient;
    for (int i = 0; i < 3; ++i)
    {
        g.color[i] = 0.0f;
        g.color2[i] = 0.0f;
    }
    g.color[3] = 1.0f;
    g.color2[3] = 1.0f;
    g.gcoord[0] = 0.0f;
    g.gcoord[1] = 1.0f;
    g.enabled = 0;
}

} // namespace

void InitFormatState(FormatState& format)
{
    // Fields not set below, such as track, skew, flags and clip, stay zero; kFormatDirectives is
    // therefore off.
    std::memset(&format, 0, sizeof format);
    format.font = 0;
    format.size = 16.0f;
    format.stretch = 1.0f;
    format.scale[0] = 1.0f;
    format.scale[1] = 1.0f;
    InitPassStyle(format.main);
    format.alignment = kAlignLeft;
    format.lead = 1.2f;
    format.tab = 64.0f;
    format.geometryType = kGeometryQuad;
    // Every directive group is permitted.
    format.permissionMask = 0xFFFFFFFFu;
    format.ligatureFlags = kLigatureComp | kLigatureSlig | kLigatureRlig;
    format.justifyList = nullptr;
    format.objectBase = 0xF0000;
    format.objectWidths = nullptr;
    InitPassStyle(format.shadow);
    InitPassStyle(format.outline);
    format.outputScale[0] = 1.0f;
    format.outputScale[1] = 1.0f;
    format.resetFormat = nullptr;
}

FormatState& CopyFormatState(FormatState& destination, const FormatState& source)
{
    // A plain assignment, so copies share the borrowed pointers.
    destination = source;
    return destination;
}

} // namespace Vorn
