/*
 * Turns structure text into nodes under a parent by moving a char cursor forward. Each step leaves
 * the cursor on the next non-space character, or returns a ResultCode where it failed.
 * ParseNodeList starts ParseStructures, which reads an identifier and makes a value node, a
 * document node or a throwaway placeholder. It appends that node to the parent and hands it to
 * ParseStructureBody. That step reads the array size, the name, the properties through
 * ParseProperties and the content, either recursing one level deeper or calling the value node's
 * ParseValues. One VORN_VALUE_TYPES entry expands into a reader, a switch case, node creation and
 * an explicit instantiation.
 */
#include "base/structure/StructureParser.h"

#include "base/structure/LexerTables.h"
#include "base/structure/LiteralReaders.h"
#include "base/structure/StructureDocument.h"
#include "base/text/Text.h"
#include "base/structure/ValueNode.h"

namespace Vorn
{

namespace
{

void SkipSpace(char** cursor)
{
    *cursor += LexSpaceLength(*cursor);
}

// Moves past a token of the given length and then past any space, so each step can test **cursor
// for its next token directly.
void Pass(char** cursor, int32_t length)
{
    *cursor += length;
    *cursor += LexSpaceLength(*cursor);
}

// The reader and element type of each data type.
template <ValueType kType>
struct ValueReader;

#define VORN_VALUE_READER(code, element, reader) \
    template <> \
    struct ValueReader<code> \
    { \
        using Element = element; \
        static ResultCode Read(char** cursor, Element* value) { return reader(cursor, value); } \
    };
// One specialization per data type, so ParseValues calls the matching lexer chosen at compile
// time.
VORN_VALUE_TYPES(VORN_VALUE_READER)
#undef VORN_VALUE_READER

// One value of a data type known only at run time, into storage of its element type.
ResultCode ReadValueOfType(ValueType type, char** cursor, void* storage)
{
    switch (type)
    {
#define VORN_READ_VALUE(code, element, reader) \
    case code: \
        return reader(cursor, static_cast<element*>(storage));
        VORN_VALUE_TYPES(VORN_READ_VALUE)
#undef VORN_READ_VALUE
    }
    // A type code outside the VORN_VALUE_TYPES list falls through the switch to this result.
    return kResultPropertyInvalidType;
}

// Passes the value of a property that the structure does not know: the first reader, in this
// order, that accepts what stands at the cursor ends it. A failed attempt leaves the cursor
// where it stopped, and the next reader starts from there.
ResultCode SkipUnknownValue(char** cursor)
{
    // A null value pointer is passed because the skipped value is not kept.
    if (LexBool(cursor, nullptr) == kResultOkay || LexString(cursor, nullptr) == kResultOkay ||
        LexReference(cursor, nullptr) == kResultOkay || LexTypeLiteral(cursor, nullptr) == kResultOkay ||
        LexUInt64(cursor, nullptr) == kResultOkay || LexDouble(cursor, nullptr) == kResultOkay ||
        LexBase64(cursor, nullptr) == kResultOkay)
        return kResultOkay;
    return kResultPropertySyntaxError;
}

// Enters a named structure into a name map; 'STNE' when the name is taken.
ResultCode EnterName(TreeMap& map, StructureNode* node)
{
    // Plain binary-tree insertion ordered by TextLess on names, so the node's name must be set
    // first. Example: with "b" at the root, "a" goes left and "c" goes right, while a second "b"
    // passes neither test and is refused.
    MapLink* link = map.root;
    if (!link)
    {
        map.InsertRoot(node);
        return kResultOkay;
    }
    const char* key = node->name.GetText();
    for (;;)
    {
        const char* elementName = StructureFromMapLink(link)->name.GetText();
        if (TextLess(key, elementName))
        {
            if (!link->left)
            {
                map.InsertLeft(link, node);
                return kResultOkay;
            }
            link = link->left;
        }
        else if (TextLess(elementName, key))
        {
            if (!link->right)
            {
                map.InsertRight(link, node);
                return kResultOkay;
            }
            link = link->right;
        }
        else
        {
            return kResultStructureNameExists;
        }
    }
}

// "[size]" and "*" of a value structure; the cursor is at "[".
ResultCode ParseArraySize(char** cursor, ValueNode* node)
{
    Pass(cursor, 1);
    // A sign in front of the number is refused, so "[-1]" fails as an invalid size rather than as
    // a syntax error.
    if (LexSign(cursor))
        return kResultArraySizeInvalid;
    int32_t length = 0;
    uint64_t size = 0;
    // LexUnsigned reads at the cursor without moving it; the length it reports is passed
    // afterwards.
    VORN_RETURN_IF_ERROR(LexUnsigned(*cursor, &length, &size));
    // Only 1 to 256 values per subarray: "[0]" and "[257]" fail, and 0 stays reserved for the flat
    // list.
    if (size < 1 || size > 256)
        return kResultArraySizeInvalid;
    Pass(cursor, length);
    if (**cursor != ']')
        return kResultArraySizeSyntaxError;
    Pass(cursor, 1);
    node->arraySize = int32_t(size);
    // "[3]*" gives arraySize 3 with stateFlag set, and "[3]" leaves stateFlag false.
    if (**cursor == '*')
    {
        Pass(cursor, 1);
        node->stateFlag = true;
    }
    return kResultOkay;
}

ResultCode ParseStructures(StructureDocument* document, char** cursor, StructureNode* parent, int64_t depth);

// Steps after a structure's identifier: array size, acceptance, name, properties, content.
ResultCode ParseStructureBody(StructureDocument* document, char** cursor, StructureNode* parent,
                              StructureNode* structure, ValueNode* valueNode, bool placeholder, int64_t depth)
{
    // Only value nodes take a size. For other structures a "[" reaches the "{" test below and
    // fails as a syntax error.
    if (valueNode && **cursor == '[')
        VORN_RETURN_IF_ERROR(ParseArraySize(cursor, valueNode));
    // Placeholders skip AcceptChild, because they are parsed only to be passed over.
    if (!placeholder && !parent->AcceptChild(document, structure))
        return kResultInvalidStructure;

    if (**cursor == '$' || **cursor == '%')
    {
        bool global = **cursor == '$';
        // A plain increment that skips no space, so the name must follow "$" or "%" directly.
        ++*cursor;
        int32_t length = 0;
        VORN_RETURN_IF_ERROR(LexIdentifierLength(*cursor, &length));
        structure->name.Set(*cursor, length);
        structure->globalName = global;
        // '$' names go into the document's map and '%' names into the parent's. The same local
        // name can therefore stand under different parents, while a duplicate in one map fails
        // with 'name exists'.
        VORN_RETURN_IF_ERROR(EnterName(global ? document->globalNames : parent->localNames, structure));
        Pass(cursor, length);
    }

    // Only non-value structures take a property list; "()" is accepted as an empty one.
    if (!valueNode && **cursor == '(')
    {
        Pass(cursor, 1);
        if (**cursor != ')')
        {
            VORN_RETURN_IF_ERROR(ParseProperties(document, cursor, structure));
            if (**cursor != ')')
                return kResultPropertySyntaxError;
        }
        Pass(cursor, 1);
    }

    if (**cursor != '{')
        return kResultSyntaxError;
    Pass(cursor, 1);
    // Empty braces skip the content step, so ParseStructures and ParseValues never start at "}".
    if (**cursor != '}')
    {
        if (valueNode)
            VORN_RETURN_IF_ERROR(valueNode->ParseValues(cursor));
        else
            VORN_RETURN_IF_ERROR(ParseStructures(document, cursor, structure, depth + 1));
        if (**cursor != '}')
            return kResultSyntaxError;
    }
    Pass(cursor, 1);
    return kResultOkay;
}

// Parses the structures of one list, each at the given depth.
ResultCode ParseStructures(StructureDocument* document, char** cursor, StructureNode* parent, int64_t depth)
{
    for (;;)
    {
        int32_t length = 0;
        VORN_RETURN_IF_ERROR(LexIdentifierLength(*cursor, &length));
        // The depth is tested after the identifier is lexed, so the error stands at that
        // identifier. A top-level structure is at depth 1, and one nested at level 257 fails.
        if (depth > kMaxStructureDepth)
            return kResultSyntaxError;

        InlineString identifier(*cursor, length);
        // A data-type name is tried before the document's types. When both give null, the
        // structure becomes a placeholder of kUnknownStructureType.
        ValueNode* valueNode = MakeValueNode(identifier);
        StructureNode* structure = valueNode;
        if (!structure)
            structure = document->MakeNode(identifier);
        bool placeholder = !structure;
        if (placeholder)
            structure = new StructureNode(kUnknownStructureType);
        structure->textPosition = *cursor;
        // The node is appended before its body is parsed, and ParseSubarrayState relies on this to
        // reach the owner through GetParent.
        parent->AppendChild(structure);
        Pass(cursor, length);

        ResultCode result = ParseStructureBody(document, cursor, parent, structure, valueNode, placeholder, depth);
        // A failed structure goes with its subtree and its names; an unknown one is dropped
        // after it was read in full.
        if (result != kResultOkay || placeholder)
            delete structure;
        VORN_RETURN_IF_ERROR(result);
        // After a structure, a NUL or "}" ends the list. Anything else must be the next
        // identifier, so a stray token fails at LexIdentifierLength in the next round.
        if (**cursor == 0 || **cursor == '}')
            return kResultOkay;
    }
}

// The state identifier in front of a subarray, if one stands there.
ResultCode ParseSubarrayState(ValueNode* node, char** cursor, uint32_t* state)
{
    int32_t length = 0;
    // With no identifier here, the state of the previous subarray stays in *state.
    if (LexIdentifierLength(*cursor, &length) != kResultOkay)
        return kResultOkay;
    InlineString identifier(*cursor, length);
    StructureNode* owner = node->GetParent();
    if (!owner || !owner->LookupDataState(identifier, state))
        return kResultSubarrayInvalidState;
    Pass(cursor, length);
    return kResultOkay;
}

} // namespace

ValueNode* MakeValueNode(const InlineString& identifier)
{
    int32_t length = 0;
    ValueType type = 0;
    // The type name must cover the whole identifier; an identifier that only starts with one is
    // not a value type.
    if (LexTypeName(identifier.GetText(), &length, &type) != kResultOkay || length != identifier.GetTextLength())
        return nullptr;
    switch (type)
    {
#define VORN_MAKE_VALUE_NODE(code, element, reader) \
    case code: \
        return new TypedValueNode<element, code>;
        VORN_VALUE_TYPES(VORN_MAKE_VALUE_NODE)
#undef VORN_MAKE_VALUE_NODE
    }
    return nullptr;
}

ResultCode ParseNodeList(StructureDocument* document, char** cursor, StructureNode* parent)
{
    return ParseStructures(document, cursor, parent, parent->GetDepth() + 1);
}

ResultCode ParseProperties(StructureDocument* document, char** cursor, StructureNode* node)
{
    int32_t length = 0;
    // At least one property must follow "("; ParseStructureBody handles "()" itself.
    VORN_RETURN_IF_ERROR(LexIdentifierLength(*cursor, &length));
    for (;;)
    {
        InlineString identifier(*cursor, length);
        Pass(cursor, length);
        uint32_t type = 0;
        void* storage = nullptr;
        if (node->LookupProperty(document, identifier, &type, &storage))
        {
            // A known bool property without "=" is a flag and becomes true. When storage is null,
            // the flag is only accepted and nothing is written.
            if (type == kValueBool && **cursor != '=')
            {
                if (storage)
                    *static_cast<bool*>(storage) = true;
            }
            else
            {
                if (**cursor != '=')
                    return kResultPropertySyntaxError;
                Pass(cursor, 1);
                VORN_RETURN_IF_ERROR(ReadValueOfType(type, cursor, storage));
            }
        }
        else if (**cursor == '=')
        {
            Pass(cursor, 1);
            VORN_RETURN_IF_ERROR(SkipUnknownValue(cursor));
        }
        // The list ends at the first non-comma and the caller checks for ")". A comma must be
        // followed by an identifier, so "(a,)" fails.
        if (**cursor != ',')
            return kResultOkay;
        Pass(cursor, 1);
        VORN_RETURN_IF_ERROR(LexIdentifierLength(*cursor, &length));
    }
}

template <typename T, ValueType kType>
ResultCode TypedValueNode<T, kType>::ParseValues(char** cursor)
{
    using Reader = ValueReader<kType>;
    if (arraySize == 0)
    {
        values.SetCount(1);
        VORN_RETURN_IF_ERROR(Reader::Read(cursor, &values[0]));
        for (;;)
        {
            // Brings the cursor past space to a comma that may follow the value.
            SkipSpace(cursor);
            if (**cursor != ',')
                return kResultOkay;
            Pass(cursor, 1);
            values.SetCount(values.count + 1);
            VORN_RETURN_IF_ERROR(Reader::Read(cursor, &values[values.count - 1]));
        }
    }

    // The state carries over from one subarray to the next; the first starts at 0.
    uint32_t state = 0;
    // Subarray k fills values from first = k * arraySize. Example: arraySize 2 with "{1,2},{3,4}"
    // gives four values, with first at 0 and then 2.
    for (int32_t first = 0;; first += arraySize)
    {
        if (stateFlag)
            VORN_RETURN_IF_ERROR(ParseSubarrayState(this, cursor, &state));
        if (**cursor != '{')
            return kResultSubarrayInvalidFormat;
        Pass(cursor, 1);
        // The array grows by one whole subarray before its values are read into place.
        values.SetCount(first + arraySize);
        if (stateFlag)
            states.Append(state);
        for (int32_t i = 0; i < arraySize; ++i)
        {
            if (i > 0)
            {
                // Too few values: with arraySize 2, "{1}" stands at "}" instead of "," and fails
                // as undersized.
                if (**cursor != ',')
                    return kResultSubarrayUndersized;
                Pass(cursor, 1);
            }
            VORN_RETURN_IF_ERROR(Reader::Read(cursor, &values[first + i]));
            SkipSpace(cursor);
        }
        // Too many values: with arraySize 2, "{1,2,3}" stands at "," after two values and fails as
        // oversized. Any other character is a format error.
        if (**cursor != '}')
            return **cursor == ',' ? kResultSubarrayOversized : kResultSubarrayInvalidFormat;
        Pass(cursor, 1);
        if (**cursor != ',')
            return kResultOkay;
        Pass(cursor, 1);
    }
}

// One explicit instantiation per data type, matching the extern template declarations in the
// header.
#define VORN_DEFINE_VALUE_NODE(code, element, reader) template class TypedValueNode<element, code>;
VORN_VALUE_TYPES(VORN_DEFINE_VALUE_NODE)
#undef VORN_DEFINE_VALUE_NODE

} // namespace Vorn
