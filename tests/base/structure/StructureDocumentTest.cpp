// The structure document, its parser and the structure and value nodes it builds.
#include "base/structure/LiteralReaders.h"
#include "base/structure/NodeReference.h"
#include "base/structure/StructureDocument.h"
#include "base/structure/StructureParser.h"
#include "base/structure/ValueNode.h"

#include "support/EveryTypeStructure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// Takes float pairs tagged with the states M (0), L (2) and Q (5) only.
struct Path : StructureNode
{
    Path() : StructureNode('path') {}
    // The && order reads arraySize and stateFlag only once the child is known to be a float value
    // node, so the cast is only used on a node of that type.
    bool AcceptChild(StructureDocument*, StructureNode* child) override
    {
        const ValueNode* value = static_cast<const ValueNode*>(child);
        return child->type == kValueFloat && value->arraySize == 2 && value->stateFlag;
    }
    // Maps the state names M, L and Q to 0, 2 and 5. An unknown name returns false, which the
    // tests show failing the parse with 'PMST'.
    bool LookupDataState(const InlineString& identifier, uint32_t* state) override
    {
        const char* names[] = {"M", "L", "Q"};
        const uint32_t states[] = {0, 2, 5};
        for (int i = 0; i < 3; ++i)
        {
            if (identifier == names[i])
            {
                *state = states[i];
                return true;
            }
        }
        return false;
    }
};

// Refuses every child.
struct Fussy : StructureNode
{
    Fussy() : StructureNode('fuss') {}
    // Every child is refused, which makes the parse fail with 'IVST' at the child's line.
    bool AcceptChild(StructureDocument*, StructureNode*) override { return false; }
};

// Resolves by failing; records every resolve in order.
struct Failing : StructureNode
{
    // The log belongs to the TestDocument, which collects the resolve order of every Failing node
    // it made.
    std::vector<const StructureNode*>* log;
    ResultCode code;
    Failing(std::vector<const StructureNode*>* resolved, ResultCode result) : StructureNode('fail'), log(resolved), code(result) {}
    // The node logs itself before the base Resolve, so a parent appears in the log before its
    // children. A child's error is returned before this node's own code.
    ResultCode Resolve(StructureDocument* document) override
    {
        log->push_back(this);
        VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
        return code;
    }
};

struct TestDocument : StructureDocument
{
    std::vector<const StructureNode*> resolved;
    // Unknown identifiers return nullptr. The tests show such a structure still being parsed and
    // then dropped with everything inside it.
    StructureNode* MakeNode(const InlineString& identifier) override
    {
        if (identifier == "Group")
            return new StructureNode('grup');
        if (identifier == "Shape")
            return new EveryTypeStructure('shap');
        if (identifier == "Path")
            return new Path;
        if (identifier == "Fussy")
            return new Fussy;
        if (identifier == "Fail")
            return new Failing(&resolved, 'FAIL');
        if (identifier == "Pass")
            return new Failing(&resolved, 0);
        return nullptr;
    }
    // Integer data stays out of the top level.
    bool AcceptTopLevel(StructureNode* node) override { return node->type != kValueInt8; }
};

// On a type mismatch this records a test failure and returns nullptr instead of casting to the
// wrong node type.
template <typename T, ValueType kType = kValueTypeOf<T>>
const TypedValueNode<T, kType>* AsValues(const TreeNode* node)
{
    const StructureNode* structure = static_cast<const StructureNode*>(node);
    EXPECT_EQ(structure->type, kType);
    return structure->type == kType ? static_cast<const TypedValueNode<T, kType>*>(structure) : nullptr;
}

TEST(StructureDocument, ResultCodesAndTheirLines)
{
    struct Case
    {
        const char* text;
        ResultCode result;
        int32_t line;
    } cases[] = {
        {"", 0, 0},
        {"  // only a comment\n/* and another */\n", 0, 0},
        {"Group {}\nGroup { Shape {} }", 0, 0},
        {"Group {},\nGroup {}", 'IDEM', 1},
        {"Group {}\n}", 'SYNT', 2},
        {"Group\n\nGroup {}", 'SYNT', 3},
        {"Group {\n Group {}\n", 'SYNT', 3},
        {"\n1abc {}", 'IDIC', 2},
        {"Group {\n\xC3\xA9 {} }", 'IDIC', 2},
        {"Shape (t = floaty) {}", 'TYIV', 1},
        {"Shape (\nbad = 1) {}", 'PPIT', 2},
        {"Shape (i32 1) {}", 'PPSE', 1},
        {"Shape (foo = 1.5) {}", 'PPSE', 1},
        {"Shape (i32 = 1\n {}", 'PPSE', 2},
        {"float[0] {}", 'PMAS', 1},
        {"float[257] {}", 'PMAS', 1},
        {"float[-2] {}", 'PMAS', 1},
        {"float[2 {}", 'PMSE', 1},
        {"float[x] {}", 'SYNT', 1},
        {"Group {\n Fussy { Group {} }\n}", 'IVST', 2},
        {"i8 {1}", 'IVST', 1},
        {"Group $a {}\nGroup {\n Group $a {} }", 'STNE', 3},
        {"Group { Group %a {} Group %a {} }", 'STNE', 1},
        {"float[2] {1, 2}", 'PMIF', 1},
        {"float[2] {{1, 2]}", 'PMIF', 1},
        {"float[2] {{1, 2},\n {3}}", 'PMUS', 2},
        {"float[2] {{1, 2, 3}}", 'PMOS', 1},
        {"float[2] {{1, 2} {3, 4}}", 'SYNT', 1},
        {"Path {\n float[2]* { M {0, 0}, X {1, 1} } }", 'PMST', 2},
        {"bool {2}", 'BLIV', 1},
        {"i16 {32768}", 'INOV', 1},
        {"u64 {18446744073709551616}", 'INOV', 1},
        {"float {x}", 'FLIV', 1},
        {"float {1e}", 'FLIV', 1},
        {"float {0x100000000}", 'FLOV', 1},
        {"string {x}", 'STIV', 1},
        {"string {\"abc", 'STIV', 1},
        {"string {\n\"a\tb\"}", 'STIC', 2},
        {"string {\n\"ab\"\n \"\\q\"}", 'STIE', 3}, // after the failing piece's opening quote
        {"string {\"\\x00\"}", 'STIE', 1},
        {"u32 {'\t'}", 'CHIC', 1},
        {"u32 {'\\q'}", 'CHIE', 1},
        {"u32 {'ab", 'CHEF', 1},
        {"ref {x}", 'RFIV', 1},
        {"ref {$\nx}", 'IDEM', 1},
        {"z {Q}", 'BSIV', 1},
        {"i32 {-\n\nx}", 'SYNT', 3},
        {"Unknown { Group {} float { x } }", 'FLIV', 1}, // an unknown structure is still parsed
        {"Unknown (a = 1, b, c = \"s\", d = $r%s, e = -25, f = QUJD, g = float) { Unknown {} }", 0, 0},
        {"float[+2] {{1, 2}}", 0, 0},
        {"Group { Group %a {} } Group { Group %a {} }", 0, 0},
        {"Fail {}", 'FAIL', 1},
        {"Group {}\nGroup {\n\n Pass {}\n Fail {}\n}", 'FAIL', 5},
    };
    for (const Case& c : cases)
    {
        TestDocument document;
        // The line is preset to 77 to show that ParseText always overwrites it, with 0 on success.
        document.errorLine = 77;
        EXPECT_EQ(document.ParseText(c.text), c.result) << c.text;
        EXPECT_EQ(document.errorLine, c.line) << c.text;
        // A parse error clears the tree and the global names. 'FAIL' comes from resolving, which
        // keeps the tree.
        if (c.result != 0 && c.result != 'FAIL')
        {
            EXPECT_EQ(document.root.firstChild, nullptr) << c.text; // no part of a failed parse survives
            EXPECT_EQ(document.globalNames.root, nullptr) << c.text;
        }
    }
}

TEST(StructureDocument, ValueStructures)
{
    // One document holds one top-level structure per value type, checked in order by walking the
    // next links.
    TestDocument document;
    const char* text =
        "float {}\n"
        "float { 1.5, -2, 0x3F800000 }\n"
        "u8 {'A', 300, -1}\n"
        "i64 {-9223372036854775808}\n"
        "h {1, -0.5}\n"
        "d {0.1}\n"
        "b {true, 0}\n"
        "string {\"one\" \"piece\", \"two\"}\n"
        "ref {null, $a%b, %c}\n"
        "type {float, u16}\n"
        "z {QUJD, QQ==}\n"
        "float[3] {{1, 2, 3}, {4, 5, 6}}\n"
        "Path { float[2]* {{0, 0}, M {1, 1}, {2, 2}, Q {3, 3}, L {4, 4}} }\n";
    ASSERT_EQ(document.ParseText(text), kResultOkay);
    TreeNode* node = document.root.firstChild;

    EXPECT_EQ(AsValues<float>(node)->values.count, 0);
    node = node->next;
    const auto* floats = AsValues<float>(node);
    ASSERT_EQ(floats->values.count, 3);
    EXPECT_EQ(floats->values[0], 1.5f);
    EXPECT_EQ(floats->values[1], -2.0f);
    EXPECT_EQ(floats->values[2], 1.0f);
    EXPECT_EQ(floats->arraySize, 0);
    EXPECT_EQ(floats->baseType, kBaseTypePrimitive);
    // textPosition points into the source: "float {}\n" is 9 bytes, so the second structure starts
    // at text + 9.
    EXPECT_EQ(floats->textPosition, text + 9);

    node = node->next;
    const auto* bytes = AsValues<uint8_t>(node);
    ASSERT_EQ(bytes->values.count, 3);
    // 'A' reads as its byte value, 300 wraps to 44 and -1 to 255.
    EXPECT_EQ(bytes->values[0], 65);
    EXPECT_EQ(bytes->values[1], 44);
    EXPECT_EQ(bytes->values[2], 255);
    node = node->next;
    EXPECT_EQ(AsValues<int64_t>(node)->values[0], INT64_MIN);
    node = node->next;
    const auto* halves = AsValues<Half>(node);
    ASSERT_EQ(halves->values.count, 2);
    EXPECT_EQ(halves->values[0].bits, 0x3C00);
    EXPECT_EQ(halves->values[1].bits, 0xB800);
    node = node->next;
    EXPECT_EQ(AsValues<double>(node)->values[0], 0.1);
    node = node->next;
    const auto* bools = AsValues<bool>(node);
    ASSERT_EQ(bools->values.count, 2);
    EXPECT_TRUE(bools->values[0]);
    EXPECT_FALSE(bools->values[1]);

    node = node->next;
    const auto* strings = AsValues<InlineString>(node);
    ASSERT_EQ(strings->values.count, 2);
    // Adjacent string pieces join into one value, while a comma starts the next value.
    EXPECT_STREQ(strings->values[0].GetText(), "onepiece");
    EXPECT_STREQ(strings->values[1].GetText(), "two");

    node = node->next;
    const auto* references = AsValues<NodeReference>(node);
    ASSERT_EQ(references->values.count, 3);
    // null reads as a global reference without names, and "%c" as a local one.
    EXPECT_EQ(references->values[0].names.count, 0);
    EXPECT_TRUE(references->values[0].global);
    ASSERT_EQ(references->values[1].names.count, 2);
    EXPECT_STREQ(references->values[1].names[1].GetText(), "b");
    EXPECT_FALSE(references->values[2].global);

    node = node->next;
    const auto* types = AsValues<uint32_t, kValueType>(node);
    ASSERT_EQ(types->values.count, 2);
    EXPECT_EQ(types->values[0], kValueFloat);
    EXPECT_EQ(types->values[1], kValueUInt16);

    node = node->next;
    const auto* blobs = AsValues<ByteBuffer>(node);
    ASSERT_EQ(blobs->values.count, 2);
    // Four base64 characters give 3 bytes, and "QQ==" gives 1 because of its padding.
    EXPECT_EQ(blobs->values[0].size, 3);
    EXPECT_EQ(blobs->values[1].size, 1);
    EXPECT_EQ(blobs->values[1].data[0], 'A');

    node = node->next;
    const auto* triples = AsValues<float>(node);
    // Subarrays are stored flat: two subarrays of 3 give 6 values, and without '*' no states are
    // kept.
    EXPECT_EQ(triples->arraySize, 3);
    ASSERT_EQ(triples->values.count, 6);
    EXPECT_EQ(triples->values[5], 6.0f);
    EXPECT_EQ(triples->states.count, 0);

    // A subarray without a state repeats the previous one; the first gets 0.
    node = node->next;
    const auto* pairs = AsValues<float>(node->firstChild);
    EXPECT_TRUE(pairs->stateFlag);
    ASSERT_EQ(pairs->values.count, 10);
    EXPECT_EQ(pairs->values[9], 4.0f);
    ASSERT_EQ(pairs->states.count, 5);
    // The first pair gets 0, M gives 0, the stateless third repeats 0, then Q gives 5 and L gives
    // 2.
    const uint32_t states[] = {0, 0, 0, 5, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pairs->states[i], states[i]) << i;

    EXPECT_EQ(node->next, nullptr);
}

TEST(StructureDocument, Properties)
{
    // Each property type is set once. A bare name such as b sets a bool to true, and unknown
    // properties are passed over. The second Shape shows an explicit false.
    TestDocument document;
    ASSERT_EQ(document.ParseText("Shape (b, i8 = -128, i16 = -0x8000, i32 = 0x7FFF_FFFF, i64 = -1, u8 = -1,\n"
                                 "  u16 = 0b11, u32 = 'liga', u64 = -1, h = 2, f = 1.25, d = 1e-300,\n"
                                 "  s = \"a\" \"b\", r = $x%y, t = double, z = QUJD, unknown, other = \"ignored\") {}\n"
                                 "Shape (b = false) {}"),
              kResultOkay);
    const auto* shape = static_cast<const EveryTypeStructure*>(document.root.firstChild);
    EXPECT_TRUE(shape->b);
    EXPECT_EQ(shape->i8, -128);
    EXPECT_EQ(shape->i16, -32768);
    EXPECT_EQ(shape->i32, 0x7FFFFFFF);
    EXPECT_EQ(shape->i64, -1);
    EXPECT_EQ(shape->u8, 255);
    EXPECT_EQ(shape->u16, 3);
    EXPECT_EQ(shape->u32, uint32_t('liga'));
    EXPECT_EQ(shape->u64, UINT64_MAX);
    EXPECT_EQ(shape->h.bits, 0x4000);
    EXPECT_EQ(shape->f, 1.25f);
    EXPECT_EQ(shape->d, 1e-300);
    EXPECT_STREQ(shape->s.GetText(), "ab");
    ASSERT_EQ(shape->r.names.count, 2);
    EXPECT_STREQ(shape->r.names[0].GetText(), "x");
    EXPECT_EQ(shape->t, kValueDouble);
    EXPECT_EQ(shape->z.size, 3);
    EXPECT_FALSE(static_cast<const EveryTypeStructure*>(document.root.lastChild)->b);

    // The same document is reused, and every ParseText replaces the previous result.
    EXPECT_EQ(document.ParseText("Group (a = 1.5) {}"), kResultPropertySyntaxError);
    EXPECT_EQ(document.ParseText("Group (a = Q) {}"), kResultPropertySyntaxError);
    EXPECT_EQ(document.ParseText("Group () {}"), kResultOkay);
    EXPECT_EQ(document.ParseText("Group (a,) {}"), kResultIdentifierEmpty);
    EXPECT_EQ(document.ParseText("float (a) {}"), kResultSyntaxError);
    EXPECT_EQ(document.ParseText("Group [2] {}"), kResultSyntaxError);
}

TEST(StructureDocument, NamesAndReferences)
{
    TestDocument document;
    ASSERT_EQ(document.ParseText("Group $a { Group %b { Group %c {} } Group $d {} }\n"
                                 "Group $e { Group %b {} }\n"
                                 "Group { Group $b {} }\n"
                                 "Unknown { Group $gone {} }\n"),
              kResultOkay);
    // LexReference advances a writable cursor, so the text is copied into a string first.
    auto find = [&](const char* text) {
        std::string copy = text;
        char* cursor = copy.data();
        NodeReference reference;
        EXPECT_EQ(LexReference(&cursor, &reference), kResultOkay) << text;
        return document.FindGlobalNode(reference);
    };
    StructureNode* a = find("$a");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->name.GetText(), "a");
    EXPECT_TRUE(a->globalName);
    StructureNode* c = find("$a%b%c");
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->globalName);
    EXPECT_EQ(c->parent->parent, a);
    // A reference that starts with % is local and finds nothing in the global lookup.
    EXPECT_EQ(find("%a"), nullptr);
    EXPECT_EQ(find("null"), nullptr);
    EXPECT_EQ(find("$d%b"), nullptr); // d has no local child b, though other nodes are named b
    EXPECT_NE(find("$e%b"), nullptr);
    // A $ name inside an unnamed Group is still global.
    EXPECT_NE(find("$b"), nullptr);
    EXPECT_EQ(find("$gone"), nullptr); // the dropped unknown structure took its names along

    NodeReference local(false);
    local.names.Append()->Set("b", 1);
    local.names.Append()->Set("c", 1);
    // From a, the names b then c lead to c. Passing 1 instead of 0 yields no node.
    EXPECT_EQ(a->FindLocalNode(local, 0), c);
    EXPECT_EQ(a->FindLocalNode(local, 1), nullptr);

    // Deleting named structures takes them out of their maps, so the names are free again.
    delete c;
    EXPECT_EQ(find("$a%b%c"), nullptr);
    delete find("$d");
    EXPECT_EQ(find("$d"), nullptr);
    // The global names were a, d, e and b, since gone was dropped with its structure. Deleting d
    // leaves 3.
    EXPECT_EQ(document.globalNames.GetCount(), 3);

    // A new parse replaces the tree and every name.
    ASSERT_EQ(document.ParseText("Group $a {}"), kResultOkay);
    EXPECT_EQ(document.globalNames.GetCount(), 1);
    EXPECT_EQ(find("$e"), nullptr);
}

TEST(StructureDocument, ReferencesCompare)
{
    // The text is copied because LexReference needs a writable cursor.
    auto read = [](const char* text) {
        std::string copy = text;
        char* cursor = copy.data();
        NodeReference reference;
        EXPECT_EQ(LexReference(&cursor, &reference), kResultOkay);
        return reference;
    };
    // The '&' form and a blank between the parts compare equal to the '$' form.
    EXPECT_TRUE(read("$a%b") == read("&a %b"));
    EXPECT_FALSE(read("$a") == read("%a"));
    EXPECT_FALSE(read("$a%b") == read("$a"));
    EXPECT_FALSE(read("$a%b") == read("$a%c"));
    EXPECT_TRUE(read("null") == NodeReference(true));
    NodeReference copy = read("$long_component_name%b");
    EXPECT_TRUE(copy == read("$long_component_name%b"));
    // Reset empties the names and leaves a capacity of 1, although the copy held two names.
    copy.Reset(false);
    EXPECT_EQ(copy.names.count, 0);
    EXPECT_EQ(copy.names.capacity, 1);
}

TEST(StructureDocument, ValueArraysHandleTheirElements)
{
    // SetCount keeps the existing elements when it grows and gives the new ones empty values, for
    // strings as well as for the other element types below.
    TypedValueNode<InlineString> strings;
    strings.values.SetCount(3);
    strings.values[0] = "first string, long enough for the heap";
    strings.values[1] = "b";
    strings.values[2] = "c";
    strings.values.SetCount(5);
    EXPECT_STREQ(strings.values[0].GetText(), "first string, long enough for the heap");
    EXPECT_STREQ(strings.values[2].GetText(), "c");
    EXPECT_TRUE(strings.values[3].IsEmpty());
    EXPECT_TRUE(strings.values[4].IsEmpty());
    strings.values.SetCount(40); // moves the elements into a heap block
    EXPECT_STREQ(strings.values[1].GetText(), "b");

    // The arguments set the subarray size and the state flag.
    TypedValueNode<ByteBuffer> blobs(2, true);
    EXPECT_EQ(blobs.arraySize, 2);
    EXPECT_TRUE(blobs.stateFlag);
    blobs.values.SetCount(1);
    blobs.values[0].Resize(10);
    std::memset(blobs.values[0].data, 7, 10);
    blobs.values.SetCount(30);
    EXPECT_EQ(blobs.values[0].size, 10);
    EXPECT_EQ(blobs.values[0].data[9], 7);
    // A newly added buffer has no data block.
    EXPECT_EQ(blobs.values[29].data, nullptr);

    TypedValueNode<NodeReference> references;
    references.values.SetCount(2);
    // A newly added reference is global, matching NodeReference(true) and null.
    EXPECT_TRUE(references.values[1].global);
    references.values[0].names.Append()->Set("x", 1);
    references.values.SetCount(20);
    ASSERT_EQ(references.values[0].names.count, 1);
    EXPECT_STREQ(references.values[0].names[0].GetText(), "x");

    // MakeValueNode accepts the same type spellings as LexTypeName, case-sensitive, and the caller
    // owns the node.
    std::unique_ptr<ValueNode> made(MakeValueNode(InlineString("unsigned_int16")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type, kValueUInt16);
    EXPECT_EQ(MakeValueNode(InlineString("Float")), nullptr);
    EXPECT_EQ(MakeValueNode(InlineString("floaty")), nullptr);
}

TEST(StructureDocument, ResolveStopsAtTheFirstFailure)
{
    TestDocument document;
    // ParseTextOnly builds the tree without resolving it, so nothing is logged yet.
    ASSERT_EQ(document.ParseTextOnly("Pass {}\nFail { Group { Fail {} } }\nPass {}"), kResultOkay);
    EXPECT_EQ(document.resolved.size(), 0u);
    // The log holds the first Pass, the outer Fail and the inner Fail. The inner error stops the
    // outer node, and the last Pass is never reached.
    EXPECT_EQ(document.Resolve(), ResultCode('FAIL'));
    // The third child is not resolved; the innermost failing node is recorded.
    ASSERT_EQ(document.resolved.size(), 3u);
    const TreeNode* second = document.root.firstChild->next;
    EXPECT_EQ(document.resolved[1], second);
    EXPECT_EQ(document.errorNode, second->firstChild->firstChild);

    // ParseText reports the line of the recorded node.
    EXPECT_EQ(document.ParseText("Pass {}\nFail {\n Group {\n\n\n\n Fail {} } }\nPass {}"), ResultCode('FAIL'));
    EXPECT_EQ(document.errorLine, 7);
    EXPECT_NE(document.root.firstChild, nullptr); // a failed resolve leaves the tree
}

// Nesting far beyond the limit fails at the first structure that is too deep, without
// exhausting the stack; nesting up to the limit parses.
TEST(StructureDocument, NestingDepthIsBounded)
{
    // One opening brace is put on a second line, so the reported line shows where the depth is
    // exceeded.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += i == depth / 2 ? "Group\n{" : "Group{";
        for (int i = 0; i < depth; ++i)
            text += "}";
        return text;
    };
    TestDocument document;
    ASSERT_EQ(document.ParseText(nested(kMaxStructureDepth).c_str()), kResultOkay);
    // The deepest leaf sits exactly at the limit.
    EXPECT_EQ(document.root.GetLastLeaf()->GetDepth(), kMaxStructureDepth);
    EXPECT_EQ(document.ParseText(nested(kMaxStructureDepth + 1).c_str()), kResultSyntaxError);
    EXPECT_EQ(document.errorLine, 2);
    EXPECT_EQ(document.root.firstChild, nullptr);
    EXPECT_EQ(document.ParseText(nested(1000000).c_str()), kResultSyntaxError);
    // An unknown structure still counts toward the depth, so one Unknown plus the limit in Groups
    // is too deep.
    EXPECT_EQ(document.ParseText(("Unknown{" + nested(kMaxStructureDepth)).c_str()), kResultSyntaxError);
}

} // namespace
} // namespace Vorn
