/*
 * Converts GPOS pair adjustment and mark attachment subtables into maps and vectors keyed by
 * glyph. ReadLayoutTable supplies the lookup list, and damage there empties it. Each subtable is
 * read through a Reflagged span, which feeds a per-lookup damaged flag; a lookup with damage
 * anywhere is cleared and its index recorded, even if some of its subtables read well. Unknown
 * types and formats only raise the unsupported count.
 */
#include "tools/fonts/GposReader.h"

#include <bit>

namespace Vorn
{
namespace
{

enum GposType : uint16_t
{
    kGposPair = 2,
    kGposMarkToBase = 4,
    kGposMarkToLigature = 5,
    kGposMarkToMark = 6,
    kGposExtension = 9,
};

// Value record bits.
constexpr uint16_t kXPlacement = 0x1;
constexpr uint16_t kYPlacement = 0x2;
constexpr uint16_t kXAdvance = 0x4;
constexpr uint16_t kYAdvance = 0x8;

// Each set bit of the low byte is one 16-bit field; device table offsets (0x10 to 0x80) take room
// too. Example: 0x0005 (x placement and x advance) gives 4 bytes.
size_t ValueSize(uint16_t format)
{
    return 2 * size_t(std::popcount(uint32_t(format & 0xFF)));
}

// The signed value of one field of a value record, 0 when the format lacks it. Device tables
// (bits 0x10 to 0x80) adjust only hinted sizes and are passed over.
int16_t ValueField(OtfSpan span, size_t at, uint16_t format, uint16_t field)
{
    if ((format & field) == 0)
        return 0;
    // The field's position is the number of set bits below it. Example: format 0x000D and x
    // advance (0x4): 0x000D & 0x3 = 0x1, one bit, so the value is at at + 2.
    const size_t index = size_t(std::popcount(uint32_t(format & (field - 1))));
    return span.I16(at + 2 * index);
}

PairValue ReadPairValue(OtfSpan span, size_t at, uint16_t format1, uint16_t format2)
{
    PairValue value;
    value.firstAdvance = ValueField(span, at, format1, kXAdvance);
    // The second glyph's record follows the first's directly.
    const size_t second = at + ValueSize(format1);
    // True when any field other than the first glyph's x advance is nonzero; absent fields read 0,
    // and zero values present in the record do not count.
    value.other = ValueField(span, at, format1, kXPlacement) != 0 || ValueField(span, at, format1, kYPlacement) != 0 ||
                  ValueField(span, at, format1, kYAdvance) != 0 || ValueField(span, second, format2, kXPlacement) != 0 ||
                  ValueField(span, second, format2, kYPlacement) != 0 ||
                  ValueField(span, second, format2, kXAdvance) != 0 || ValueField(span, second, format2, kYAdvance) != 0;
    return value;
}

struct Reader
{
    uint32_t glyphCount;

    void Pair(OtfSpan sub, GposLookupData* out) const
    {
        PairSubtable pairs;
        pairs.format = sub.U16(0);
        const GlyphList coverage = ReadCoverage(sub.Offset16(2), glyphCount);
        // Coverage as a flag per glyph, sized to the whole font.
        pairs.covered.assign(glyphCount, false);
        for (uint16_t glyph : coverage)
            pairs.covered[glyph] = true;
        const uint16_t format1 = sub.U16(4);
        const uint16_t format2 = sub.U16(6);
        // Each pair value record in format 1 is a second glyph (2 bytes) followed by these two
        // value records.
        const size_t recordSize = ValueSize(format1) + ValueSize(format2);
        if (pairs.format == 1)
        {
            const uint16_t setCount = sub.U16(8);
            if (!sub.Holds(10, setCount, 2))
                return;
            // Pair set i belongs to coverage glyph i; the shorter of the two bounds the loop.
            for (size_t i = 0; i < coverage.size() && i < setCount; ++i)
            {
                const OtfSpan set = sub.At(sub.U16(10 + 2 * i));
                const uint16_t count = set.U16(0);
                if (!set.Holds(2, count, 2 + recordSize))
                    continue;
                auto& list = pairs.pairs[coverage[i]];
                for (uint32_t p = 0; p < count; ++p)
                {
                    // Example: recordSize 2 gives 4-byte pair records, so pair p starts at 2 + 4p.
                    const size_t at = 2 + (2 + recordSize) * p;
                    const uint16_t second = set.U16(at);
                    // Only this pair is skipped, after flagging damage.
                    if (second >= glyphCount)
                    {
                        set.MarkDamaged();
                        continue;
                    }
                    list.emplace_back(second, ReadPairValue(set, at + 2, format1, format2));
                }
            }
        }
        else if (pairs.format == 2)
        {
            // Format 2 stores a class1 x class2 matrix row by row, so cell c is first class c /
            // secondClassCount and second class c % secondClassCount.
            pairs.firstClasses = ReadClassDef(sub.Offset16(8), glyphCount);
            pairs.secondClasses = ReadClassDef(sub.Offset16(10), glyphCount);
            pairs.firstClassCount = sub.U16(12);
            pairs.secondClassCount = sub.U16(14);
            // The product is taken in size_t, since two 16-bit counts can pass 16 bits.
            const size_t cells = size_t(pairs.firstClassCount) * pairs.secondClassCount;
            // A matrix that does not fit drops the whole subtable; it is never pushed.
            if (!sub.Holds(16, cells, recordSize))
                return;
            pairs.classValues.resize(cells);
            for (size_t c = 0; c < cells; ++c)
                pairs.classValues[c] = ReadPairValue(sub, 16 + recordSize * c, format1, format2);
        }
        else
        {
            ++out->unsupportedSubtables;
            return;
        }
        out->pairSubtables.push_back(std::move(pairs));
    }

    static AnchorPoint Anchor(OtfSpan anchor)
    {
        // Formats 1 to 3 all begin with the design coordinates; the contour point of format 2
        // and the device tables of format 3 matter only for hinted sizes.
        const uint16_t format = anchor.U16(0);
        // A bad format flags damage but the coordinates at 2 and 4 are still returned.
        if (format < 1 || format > 3)
            anchor.MarkDamaged();
        return AnchorPoint{anchor.I16(2), anchor.I16(4)};
    }

    // A mark array: per covered mark its class and anchor.
    void Marks(OtfSpan markArray, const GlyphList& coverage, MarkSubtable* out) const
    {
        // Each mark record is a class (2 bytes) and an anchor offset (2 bytes), relative to the
        // mark array.
        const uint16_t count = markArray.U16(0);
        if (!markArray.Holds(2, count, 4))
            return;
        for (size_t i = 0; i < coverage.size() && i < count; ++i)
        {
            const uint16_t markClass = markArray.U16(2 + 4 * i);
            const OtfSpan anchor = markArray.Offset16(2 + 4 * i + 2);
            // A class at or past classCount has no column in the base rows.
            if (markClass >= out->classCount || anchor.Size() == 0)
            {
                markArray.MarkDamaged();
                continue;
            }
            // emplace keeps the first record when a mark glyph is covered twice.
            out->marks.emplace(coverage[i], std::make_pair(markClass, Anchor(anchor)));
        }
    }

    // Anchor rows of classCount offsets from `base` (a base array record or a ligature
    // component record); a zero offset is an absent anchor.
    void AnchorRow(OtfSpan origin, size_t at, uint16_t classCount, std::map<uint16_t, AnchorPoint>* row) const
    {
        if (!origin.Holds(at, classCount, 2))
            return;
        for (uint16_t c = 0; c < classCount; ++c)
        {
            // Offsets are relative to origin: the base array, or the ligature attach table.
            const OtfSpan anchor = origin.Offset16(at + 2 * size_t(c));
            if (anchor.Size() != 0)
                (*row)[c] = Anchor(anchor);
        }
    }

    void Attachment(OtfSpan sub, uint16_t type, GposLookupData* out) const
    {
        if (sub.U16(0) != 1)
        {
            ++out->unsupportedSubtables;
            return;
        }
        MarkSubtable marks;
        marks.type = type;
        const GlyphList markCoverage = ReadCoverage(sub.Offset16(2), glyphCount);
        const GlyphList baseCoverage = ReadCoverage(sub.Offset16(4), glyphCount);
        // Read before Marks, which checks every mark class against it.
        marks.classCount = sub.U16(6);
        Marks(sub.Offset16(8), markCoverage, &marks);
        const OtfSpan baseArray = sub.Offset16(10);
        const uint16_t baseCount = baseArray.U16(0);
        if (type == kGposMarkToLigature)
        {
            // Marks that follow a ligature sit on its last component.
            if (!baseArray.Holds(2, baseCount, 2))
                return;
            for (size_t i = 0; i < baseCoverage.size() && i < baseCount; ++i)
            {
                const OtfSpan attach = baseArray.At(baseArray.U16(2 + 2 * i));
                const uint16_t components = attach.U16(0);
                // A ligature attach table holds components x classCount anchor offsets after its
                // count.
                if (components == 0 || !attach.Holds(2, size_t(components) * marks.classCount, 2))
                    continue;
                // Example: 3 components and 2 classes start the last row at 2 + 2 * 2 * 2 = 10.
                const size_t last = 2 + 2 * size_t(components - 1) * marks.classCount;
                AnchorRow(attach, last, marks.classCount, &marks.bases[baseCoverage[i]]);
            }
        }
        else
        {
            // Each base record is classCount anchor offsets, 2 bytes each.
            const size_t rowSize = 2 * size_t(marks.classCount);
            if (!baseArray.Holds(2, baseCount, rowSize))
                return;
            for (size_t i = 0; i < baseCoverage.size() && i < baseCount; ++i)
                AnchorRow(baseArray, 2 + rowSize * i, marks.classCount, &marks.bases[baseCoverage[i]]);
        }
        out->markSubtables.push_back(std::move(marks));
    }
};

} // namespace

GposData ReadGpos(OtfSpan table, uint32_t glyphCount)
{
    GposData data;
    data.layout = ReadLayoutTable(table, kGposExtension);
    if (table.Damaged())
    {
        data.layout = LayoutTable();
        return data;
    }
    data.lookups.resize(data.layout.lookups.size());
    const Reader reader{glyphCount};
    for (size_t k = 0; k < data.layout.lookups.size(); ++k)
    {
        const LayoutLookup& lookup = data.layout.lookups[k];
        GposLookupData& out = data.lookups[k];
        bool damaged = false;
        for (const OtfSpan& tableSub : lookup.subtables)
        {
            // Damage found through this span sets the lookup's own flag rather than the table's.
            const OtfSpan sub = tableSub.Reflagged(&damaged);
            switch (lookup.type)
            {
            case kGposPair:
                reader.Pair(sub, &out);
                break;
            case kGposMarkToBase:
            case kGposMarkToLigature:
            case kGposMarkToMark:
                reader.Attachment(sub, lookup.type, &out);
                break;
            default:
                ++out.unsupportedSubtables;
                break;
            }
        }
        // Subtables read well before the damage are discarded with the rest of the lookup.
        if (damaged)
        {
            out = GposLookupData();
            data.damagedLookups.push_back(uint16_t(k));
        }
    }
    return data;
}

} // namespace Vorn
