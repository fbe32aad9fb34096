#pragma once
// Name and Message: texts that the font structures carry, each in one string data child.
#include "base/text/InlineString.h"
#include "compiler/morvel/MorvelStructure.h"

namespace Vorn
{

class NameStructure : public MorvelStructure
{
public:
    const char* text = nullptr; // the data child's first string; null until Resolve

    NameStructure() : MorvelStructure('name') {}

    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // Exactly one string child ('MSSB', 'EXSB') holding at least one string ('IVDF').
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    // Nothing when the first string is missing or empty; else one line with every string of
    // the child.
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

class MessageStructure : public MorvelStructure
{
public:
    InlineString kind; // property "kind"

    MessageStructure() : MorvelStructure('mess') {}
    explicit MessageStructure(const char* kindText) : MorvelStructure('mess'), kind(kindText) {}

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // One line with the kind and the first string; nothing without a string. Consecutive
    // Messages stand on consecutive lines.
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

} // namespace Vorn
