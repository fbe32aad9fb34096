#pragma once
// Layer: one part of a picture that the album compile turns into one layer glyph or one
// picture.
#include "compiler/morvel/MorvelStructure.h"

namespace Vorn
{

class LayerStructure : public MorvelStructure
{
public:
    LayerStructure() : MorvelStructure('layr') {}

    // Any geometry, Groups and an Opacity (kept so that SVG layers read back; it changes no alpha).
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // Always starts with a newline, also as the first structure of a file.
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

} // namespace Vorn
