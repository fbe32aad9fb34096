#pragma once
// Canvas: sets the document's canvas rectangle from its Range when resolved.
#include "compiler/morvel/MorvelStructure.h"

namespace Vorn
{

class CanvasStructure : public MorvelStructure
{
public:
    CanvasStructure() : MorvelStructure('canv') {}

    // A Range only.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // Resolves the children, then maps the first Range's intervals into the document's canvas
    // fields; no Range changes nothing. 'ivcr' for a range without extent.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

} // namespace Vorn
