/*
 * Checks that the Morvel writer and reader agree. Text written from a parsed document must parse
 * to an equal tree and write out to the same text again. The float and four-byte code forms the
 * writer emits must lex back to the exact values they came from. Texts are first read with
 * ParseTextOnly, so texts a resolve would refuse still round-trip. A second pass repeats the write
 * and read with full resolves on the document holding every structure.
 */
#include "compiler/morvel/MorvelTestSupport.h"

#include "base/structure/LiteralReaders.h"
#include "compiler/morvel/MorvelTextBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace Vorn
{
namespace
{

// Every picture structure in one document, with values the float text writes exactly.
const char kEveryStructure[] =
    "Canvas {Range {float[2] {{0, 640}, {0, 480}}}}\n"
    "Layer\n{\n"
    "  Group\n  {\n"
    "    Translation {float[2] {{10, 20}}} Rotation {float {45}} Scale (kind = \"x\") {float {2}}\n"
    "    Opacity {float {0.5}}\n"
    "    Fill {Color {float[3] {{1, 0, 0}}}}\n"
    "    Rect\n    {\n      Radius {float[2] {{2, 3}}}\n"
    "      Fill (rule = \"evenodd\") {Gradient (kind = \"radial\", object) {float[2] {{0.5, 0.5}} Radius {float {0.75}}"
    " Color {uint8[4] {{255, 128, 0, 255}, {0, 0, 64, 32}}}}}\n"
    "      Stroke (cap = \"round\", join = \"round\", miter = 2.5) {float {1.5} Color (palette = 7) {float[4] {{0, 0, 1, 0.25}}}"
    " Dash {Offset {float {-3}} float[2] {{4, 2}, {0.5, 2}}}}\n"
    "      float[2] {{0, 0}, {100, 50}}\n    }\n"
    "    Group {Transform {float[16] {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}}}"
    " Circle {Radius {float {8}} Transform {float[9] {{1, 0, 0, 0, -1, 0, 0, 0, 1}}} float[2] {{50, 50}}}}\n"
    "    Instance {Translation (kind = \"xyz\") {float[3] {{1, 2, 3}}} Rotation (kind = \"axis\") {float[4] {{90, 0, 0, 2}}}}\n"
    "  }\n"
    "  Polygon {Transform {float[4] {{0, 1, -1, 0}}} float[2] {{0, 0}, {10, 0}, {10, 10}}}\n"
    "}\n"
    "Layer\n{\n"
    "  Path\n  {\n    Fill {Gradient {float[3] {{0.125, 0, -1}} Color {float[3] {{0, 0, 0}, {1, 1, 1}}}}}\n"
    "    Stroke {}\n    Transform {float[12] {{1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 4, 5}}}\n"
    "    float[2]* {M{0, 0}, L{10, 0}, H{20, 5}, V{25, 10}, Q{30, 10}, {30, 20}, T{30, 40}, C{0, 40}, {0, 30}, {-5, 25},"
    " S{-10, 10}, {0, 0}}\n"
    "    float[2]* {Z{100, 100}, L{110, 100}, L{110, 110}}\n"
    "  }\n"
    "  Line {Stroke (cap = \"square\") {Color {uint8[3] {{10, 20, 30}}}}"
    " Scale (kind = \"xyz\") {float[3] {{1, 2, 3}}} float[2] {{0, 0}, {1e-7, 123456}, {-0.015625, 3}}}\n"
    "}\n"
    "Object {Group {} Instance {} Line {}}\n";

// Write, read, write: the same text, and equal trees from each reading.
TEST(MorvelRoundTrip, WriteReadWriteIsStable)
{
    // Besides the full document: non-finite floats in hex bit-pattern form, strings needing
    // escapes, a control byte next to raw UTF-8, and the empty text.
    const char* texts[] = {
        kEveryStructure,
        "Line {float[2] {{0x7F800000, 0xFF800000}, {0x7FC00000, 1}}}",
        "Group {Translation (kind = \"a\\\"b\\\\c\") {float {1}} Fill (rule = \"tab\\tand \\\"quote\\\"\") {}}",
        "Line {Stroke (cap = \"\\x01\", join = \"caf\xC3\xA9\") {}}",
        "",
    };
    for (const char* text : texts)
    {
        MorvelDocument first;
        // Some of these are written back even though a resolve refuses them (an unknown kind).
        ASSERT_EQ(first.ParseTextOnly(text), kResultOkay) << text;
        std::string written = WriteMorvelText(first);
        MorvelDocument second;
        ASSERT_EQ(second.ParseTextOnly(written.c_str()), kResultOkay) << written;
        std::string rewritten = WriteMorvelText(second);
        // The second writing is compared with the first, not with the input, since the writer
        // reformats; for example, 0 in the input is written as 0.0.
        EXPECT_EQ(rewritten, written);
        std::string difference;
        // Trees compare float values bit for bit, so the NaN pattern in the second text has to
        // survive the trip unchanged.
        EXPECT_TRUE(TreesEqual(&first.root, &second.root, &difference)) << difference << "\n" << written;
    }

    MorvelDocument resolved;
    ASSERT_EQ(resolved.ParseText(kEveryStructure), kResultOkay) << resolved.errorLine;
    std::string written = WriteMorvelText(resolved);
    MorvelDocument again;
    // The written text of a resolved document must itself pass a resolve.
    ASSERT_EQ(again.ParseText(written.c_str()), kResultOkay) << again.errorLine << "\n" << written;
    EXPECT_EQ(WriteMorvelText(again), written);
}

// The writer's numbers and codes read back through the literal readers unchanged.
TEST(MorvelRoundTrip, NumbersAndCodesReadBack)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Read and written values are compared with memcmp, since a NaN never equals itself under ==.
    for (float value : {0.0f, 1.0f, -2.5f, 0.1f, 1e-7f, 3e38f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                        -std::numeric_limits<float>::quiet_NaN()})
    {
        char text[16];
        FormatMorvelFloat(value, text);
        char* cursor = text;
        float read = 0.0f;
        ASSERT_EQ(LexFloat(&cursor, &read), kResultOkay) << text;
        // The lexer must stop exactly at the terminator: the whole text is one number.
        EXPECT_EQ(*cursor, 0) << text;
        char again[16];
        FormatMorvelFloat(read, again);
        EXPECT_STREQ(again, text);
        EXPECT_EQ(std::memcmp(&read, &value, 4), 0) << text;
    }
    // 2^16 bit patterns spread over every exponent and sign: each text reads back as the same
    // float (subnormals as zero, which is how the float text writes them).
    for (uint32_t i = 0; i < 65536; ++i)
    {
        // For i below 65536, i * 65537 repeats i in both halves, so the top bits, which hold sign
        // and exponent, pass through their whole range while i >> 3 stirs the low bits. For
        // example, i = 0x3F80 gives 0x3F804770, a little above 1.0.
        uint32_t bits = i * 65537u + (i >> 3);
        float value;
        std::memcpy(&value, &bits, 4);
        char text[16];
        int32_t length = FormatMorvelFloat(value, text);
        // At most 15 characters, leaving room in the 16-byte buffer for the terminator.
        ASSERT_LE(length, 15);
        char* cursor = text;
        float read = 0.0f;
        ASSERT_EQ(LexFloat(&cursor, &read), kResultOkay) << text;
        ASSERT_EQ(*cursor, 0) << text;
        bool subnormal = (bits & 0x7F800000) == 0;
        // The expected value is positive zero for any subnormal, negative ones included, matching
        // how the float text writes them.
        float expected = subnormal ? 0.0f : value;
        EXPECT_EQ(std::memcmp(&read, &expected, 4), 0) << text << " " << std::hex << bits;
    }
    // Codes the writer puts in quotes ('fill') and ones it writes as decimal: leading zero bytes,
    // a high bit that comes out as a negative number, and a quote or backslash byte.
    for (uint32_t code : {uint32_t('fill'), 0x102u, 0x80414243u, 0x41274243u, 0x415C4243u, 0x2020207Eu, 0xFFFFFFFFu})
    {
        std::string text;
        {
            MorvelTextBuffer buffer([](const void* data, uint32_t count, void* user) {
                static_cast<std::string*>(user)->append(static_cast<const char*>(data), count);
                return true;
            }, &text);
            // The inner scope ends the buffer before lexing, so its pending bytes have reached the
            // string by then.
            buffer.WriteCode(code);
        }
        char* cursor = text.data();
        uint32_t read = 0;
        ASSERT_EQ(LexUInt32(&cursor, &read), kResultOkay) << text;
        EXPECT_EQ(read, code) << text;
    }
}

} // namespace
} // namespace Vorn
