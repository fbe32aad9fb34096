// A font file is untrusted: a damaged layout table is reported and skipped, damage inside one
// lookup drops that lookup alone, and the converted file still passes the validating load.
// The damage is done to a real font (Source Serif's TrueType file, whose tables FreeType
// hands over as stored).
#include "tools/ViewerFonts.h"

#include "renderer/data/DataFileValidate.h"
#include "tools/fonts/FreeTypeFont.h"
#include "tools/fonts/GsubReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Vorn
{
namespace
{

constexpr int32_t kBookSlot = 8;

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

void WriteU32(std::vector<uint8_t>* bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

// The directory record of a table in an SFNT file: offset of its record.
size_t FindTableRecord(const std::vector<uint8_t>& font, uint32_t tag)
{
    const size_t count = size_t(font[4]) << 8 | font[5];
    for (size_t i = 0; i < count; ++i)
    {
        if (ReadU32(font, 12 + 16 * i) == tag)
            return 12 + 16 * i;
    }
    return 0;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Damage
{
    const char* name;
    uint32_t tag;
    // Changes the font's bytes; record is the table's directory record.
    void (*apply)(std::vector<uint8_t>* font, size_t record);
    const char* reported; // what the report's damaged list must name
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

const Damage kDamages[] = {
    // The table cut to a tenth: its lookup list points past its end.
    {"GsubCutShort", 'GSUB',
     [](std::vector<uint8_t>* font, size_t record) { WriteU32(font, record + 12, ReadU32(*font, record + 12) / 10); },
     "GSUB (skipped)"},
    // The script list offset pointing past the table.
    {"GposScriptListOutside", 'GPOS',
     [](std::vector<uint8_t>* font, size_t record) {
         const size_t table = ReadU32(*font, record + 8);
         (*font)[table + 4] = 0xFF;
         (*font)[table + 5] = 0xF0;
     },
     "GPOS (skipped)"},
    // GDEF of an unknown version.
    {"GdefVersion", 'GDEF', [](std::vector<uint8_t>* font, size_t record) { (*font)[ReadU32(*font, record + 8) + 1] = 9; },
     "GDEF (skipped)"},
};

class DamagedTables : public ::testing::TestWithParam<Damage>
{
};

TEST_P(DamagedTables, AreReportedSkippedAndLeaveAValidFile)
{
    const Damage& damage = GetParam();
    const std::string source = Testing::GetViewerFont(kBookSlot).path;
    std::vector<uint8_t> font = ReadFile(source);
    ASSERT_GT(font.size(), 1000u) << source << " is missing (tools/fetch-npm-fonts.sh)";
    const size_t record = FindTableRecord(font, damage.tag);
    ASSERT_NE(record, 0u);
    damage.apply(&font, record);
    const std::string path = ::testing::TempDir() + "damaged-" + damage.name + ".ttf";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
    }
    std::vector<uint8_t> file;
    FontConvertReport report;
    std::string error;
    ASSERT_TRUE(ConvertFont(path.c_str(), FontConvertSettings(), &file, &report, &error)) << error;
    EXPECT_EQ(ValidateFontFile(file.data(), file.size()), kResultOkay);
    bool named = false;
    for (const std::string& table : report.layout.damagedTables)
        named = named || table == damage.reported;
    EXPECT_TRUE(named) << "the report names the damaged table";
    EXPECT_EQ(report.glyphCount, report.sourceGlyphs) << "the outlines are converted all the same";
}

INSTANTIATE_TEST_SUITE_P(SourceSerif, DamagedTables, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Damage inside one lookup (a coverage glyph beyond the font) drops that lookup alone.
TEST(DamagedLookup, DropsThatLookupAlone)
{
    FreeTypeFont font;
    ASSERT_TRUE(font.Open(Testing::GetViewerFont(kBookSlot).path.c_str()));
    std::vector<uint8_t> table = font.LoadTable('GSUB');
    ASSERT_FALSE(table.empty());
    bool damaged = false;
    const GsubData intact = ReadGsub(OtfSpan(table.data(), table.size(), &damaged), uint32_t(font.GlyphCount()));
    ASSERT_FALSE(damaged);
    ASSERT_TRUE(intact.damagedLookups.empty());
    // The first single substitution lookup: its first subtable's coverage gets a glyph past
    // the font's glyph count.
    size_t victim = intact.lookups.size();
    for (size_t k = 0; k < intact.lookups.size() && victim == intact.lookups.size(); ++k)
    {
        if (intact.layout.lookups[k].type == 1 && !intact.lookups[k].single.empty())
            victim = k;
    }
    ASSERT_LT(victim, intact.lookups.size());
    const OtfSpan subtable = intact.layout.lookups[victim].subtables[0];
    const size_t at = size_t(subtable.Data() - table.data());
    ASSERT_LT(at, table.size());
    const size_t coverage = at + (size_t(table[at + 2]) << 8 | table[at + 3]);
    ASSERT_TRUE(table[coverage + 1] == 1 || table[coverage + 1] == 2) << "coverage format 1 or 2";
    // Format 1: the first glyph; format 2: the first range's start, past its end.
    table[coverage + 4] = 0xFF;
    table[coverage + 5] = 0xFF;

    damaged = false;
    const GsubData read = ReadGsub(OtfSpan(table.data(), table.size(), &damaged), uint32_t(font.GlyphCount()));
    EXPECT_FALSE(damaged) << "the lists of the table are whole";
    ASSERT_EQ(read.damagedLookups.size(), 1u);
    EXPECT_EQ(read.damagedLookups[0], victim);
    EXPECT_TRUE(read.lookups[victim].single.empty());
    for (size_t k = 0; k < read.lookups.size(); ++k)
    {
        if (k != victim)
            EXPECT_EQ(read.lookups[k].single, intact.lookups[k].single) << k;
    }
}

} // namespace
} // namespace Vorn
