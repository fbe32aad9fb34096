/*
 * Checks a loaded data file before its records are read in place: first the header and its two
 * texture descriptors, then either a run of font blocks or an album's layer, picture and mesh
 * tables. Every check goes through one FileCheck, which bounds each range by the file size and an
 * alignment, tracks the furthest byte any checked range reaches, and charges a work budget so that
 * shared or repeated table entries cannot make checking unbounded. FontCheck walks one font block:
 * chunks, character map, glyph table, then any outline glyph table. The first error stops the
 * whole check and is returned.
 */
#include "renderer/data/DataFileValidate.h"

#include "renderer/data/AlbumRecords.h"
#include "renderer/data/DataFileHeader.h"
#include "renderer/data/FontRecords.h"
#include "renderer/data/LayerRecord.h"

#include <cstring>

namespace Vorn
{
namespace
{

// A loaded file and a bound on the work of checking it: tables may share entries (every glyph
// may name the same rule list), so without a budget a small file could make the check run
// for a very long time. Legitimate files check each entry a few times at most.
struct FileCheck
{
    // Start of the whole file; every offset checked here counts from it.
    const uint8_t* data;
    // Bytes in the file; Range admits no range that ends past this.
    uint64_t size;
    // Work units left; Spend subtracts from it.
    uint64_t budget;
    uint64_t recordEnd = 0; // the end of the furthest range checked so far

    // [offset, offset + count x elementSize) inside the file, offset a multiple of align.
    [[nodiscard]] ResultCode Range(int64_t offset, int64_t count, uint32_t elementSize, uint32_t align)
    {
        if (count < 0)
            return kResultDataCount;
        // Ordered to avoid overflow: offset is bounded by size first, then the range's bytes are
        // compared with the room left. E.g. size 100, offset 96, two 4-byte elements: 8 > 4,
        // truncated.
        if (offset < 0 || uint64_t(offset) > size || uint64_t(count) * elementSize > size - uint64_t(offset))
            return kResultDataTruncated;
        // Tested only once the range is known to be in the file; align 1 accepts any offset.
        if (offset % align != 0)
            return kResultDataAlignment;
        // The test above keeps end within size.
        const uint64_t end = uint64_t(offset) + uint64_t(count) * elementSize;
        recordEnd = end > recordEnd ? end : recordEnd;
        return kResultOkay;
    }

    // Fails without spending when too few units remain, so the unsigned budget never wraps.
    [[nodiscard]] ResultCode Spend(uint64_t work)
    {
        if (work > budget)
            return kResultDataWork;
        budget -= work;
        return kResultOkay;
    }

    // Reads nothing unless the bytes were checked by Range beforehand; memcpy allows any byte
    // position, aligned or not.
    template <typename T>
    T Read(int64_t offset) const
    {
        T value;
        std::memcpy(&value, data + offset, sizeof value);
        return value;
    }
};

// Twice the file size plus 65536 units; a 10000-byte file may spend 85536.
uint64_t CheckBudget(uint64_t fileSize)
{
    return fileSize * 2 + 65536;
}

// A texture's width and height as its descriptor gives them, for testing texel locations.
struct TextureExtent
{
    uint32_t width;
    uint32_t height;
};

ResultCode ValidateTexture(FileCheck& check, const TextureDescriptor& d, uint32_t texelSize, bool band)
{
    if (band)
    {
        // A band texture may be one partial row, but one taller than a row must be exactly
        // kBandTextureRowWidth wide, matching the row wrap of band data; curve textures have upper
        // limits only.
        if (d.width > kBandTextureRowWidth || d.height > kMaxBandTextureHeight ||
            (d.height > 1 && d.width != kBandTextureRowWidth))
            return kResultTextureSize;
    }
    else if (d.width > kMaxCurveTextureWidth || d.height > kMaxCurveTextureHeight)
    {
        return kResultTextureSize;
    }
    // Computed in 64 bits from 32-bit fields.
    const int64_t byteSize = int64_t(d.width) * d.height * texelSize;
    // A compressed block's expanded size is not compared with anything here; only its stored bytes
    // must lie in the file.
    const int64_t stored = d.compression != 0 ? int64_t(d.compressedSize) : byteSize;
    // A plain byte range with no alignment; it also raises recordEnd past the texel block, which
    // ValidateHeader then sets back to the header end.
    return check.Range(d.dataOffset, stored, 1, 1);
}

ResultCode ValidateHeader(FileCheck& check)
{
    // Records are read in place as 32-bit fields, so the file's start must be 4-byte aligned.
    if (reinterpret_cast<uintptr_t>(check.data) % 4 != 0)
        return kResultDataAlignment;
    // The header must be wholly present before its descriptors are read.
    if (check.size < sizeof(DataFileHeader))
        return kResultDataTruncated;
    const DataFileHeader& header = *reinterpret_cast<const DataFileHeader*>(check.data);
    // Any curve format other than 'FLT4' counts as 8-byte texels.
    VORN_RETURN_IF_ERROR(ValidateTexture(check, header.curveDescriptor, CurveTexelSize(header.curveDescriptor.format), false));
    VORN_RETURN_IF_ERROR(ValidateTexture(check, header.bandDescriptor, kBandTexelSize, true));
    // The texel blocks are read only when the textures are made: the records begin after the
    // header.
    check.recordEnd = sizeof(DataFileHeader);
    return kResultOkay;
}

// Band data of one glyph or layer at (x, row): its headers, one per band, lie in one row.
ResultCode ValidateBandData(const TextureExtent& band, const uint16_t location[2], const uint16_t bandCount[2])
{
    // bandCount[1] may not exceed 256; bandCount[0] is limited only by the row width below.
    if (bandCount[1] > 256)
        return kResultDataCount;
    // The headers take bandCount[0] + bandCount[1] texels from x in one row, summed in 32 bits so
    // the 16-bit values cannot wrap; e.g. x 4090 with counts 4 and 3 ends at 4097 and fails on a
    // 4096-wide texture.
    if (location[1] >= band.height || uint32_t(location[0]) + bandCount[0] + bandCount[1] > band.width)
        return kResultDataLocation;
    return kResultOkay;
}

// Both coordinates must lie strictly inside the texture, so a texture of zero width or height
// admits no location.
ResultCode ValidateLocation(const TextureExtent& texture, const uint16_t location[2])
{
    return location[0] < texture.width && location[1] < texture.height ? kResultOkay : kResultDataLocation;
}

// The font block at its file offset, with the extents of the file's textures.
struct FontCheck
{
    // Shared with the whole file's check, so the budget and recordEnd carry across every font.
    FileCheck& check;
    const FontBlock& font;
    // File offset of this font block; all its table offsets count from here.
    int64_t base;
    TextureExtent curve;
    TextureExtent band;

    // In 64 bits, so a large index times the element size cannot wrap.
    int64_t Table(int32_t offset, uint32_t index, uint32_t elementSize) const
    {
        return base + offset + int64_t(index) * elementSize;
    }

    ResultCode Glyph(int32_t glyph) const
    {
        // A glyph index must name a record of this font's glyph table.
        return glyph >= 0 && glyph < font.glyphRecordCount ? kResultOkay : kResultDataIndex;
    }

    // A list of count entries from first on, each entry checked as a glyph index when
    // glyphAt >= 0 gives the byte position of the index inside the entry.
    ResultCode List(int32_t tableOffset, uint32_t first, uint32_t count, uint32_t elementSize, int32_t glyphAt)
    {
        // An empty list is accepted without looking at its first index, whatever it holds.
        if (count == 0)
            return kResultOkay;
        const int64_t start = Table(tableOffset, first, elementSize);
        VORN_RETURN_IF_ERROR(check.Range(start, count, elementSize, 4));
        if (glyphAt >= 0)
        {
            // One unit per entry whose glyph index is read; lists that are only range-checked
            // spend nothing.
            VORN_RETURN_IF_ERROR(check.Spend(count));
            for (uint32_t i = 0; i < count; ++i)
                VORN_RETURN_IF_ERROR(Glyph(check.Read<int32_t>(start + int64_t(i) * elementSize + glyphAt)));
        }
        return kResultOkay;
    }

    // The glyph's curves lie in consecutive run words from firstCurveRun, read until their counts
    // reach curveCount, so a zero curveCount reads none. Each run costs one unit, which also ends
    // a walk through runs of count 0.
    ResultCode CurveRuns(const GlyphRecord& glyph)
    {
        uint32_t total = 0;
        for (uint32_t r = glyph.firstCurveRun; total < glyph.curveCount; ++r)
        {
            const int64_t at = Table(font.curveRunTableOffset, r, 4);
            VORN_RETURN_IF_ERROR(check.Range(at, 1, 4, 4));
            VORN_RETURN_IF_ERROR(check.Spend(1));
            const uint32_t run = check.Read<uint32_t>(at);
            const uint32_t n = CurveRunCount(run);
            // Curve k of the run ends on texel x + k + 1 of the same row.
            if (CurveRunRow(run) >= curve.height || CurveRunX(run) + n >= curve.width)
                return kResultDataCurveRun;
            total += n;
        }
        // The sum must match exactly: a last run carrying more curves than the glyph declares
        // fails.
        return total == glyph.curveCount ? kResultOkay : kResultDataCurveRun;
    }

    // A rule item is a glyph (only compared) or a class list reference, whose list must lie
    // inside the file.
    ResultCode RuleItem(uint32_t item)
    {
        // A plain glyph item needs no check here.
        if ((item & kRuleItemClass) == 0)
            return kResultOkay;
        // A class entry is a signed word count followed by that many words; a negative count fails
        // in Range.
        const int64_t at = Table(font.classTableOffset, item & ~kRuleItemClass, 4);
        VORN_RETURN_IF_ERROR(check.Range(at, 1, 4, 4));
        return check.Range(at + 4, check.Read<int32_t>(at), 4, 4);
    }

    // Rules lie end to end from the list's first word. The first word's top 16 bits give the
    // rule's length in words, and bytes 4 to 6 give three item counts. Items follow from byte 8,
    // then one more word, then the result glyph at word items + 3.
    ResultCode Rules(uint32_t list)
    {
        int64_t at = Table(font.ruleTableOffset, ListFirst20(list), 4);
        for (uint32_t r = 0; r < ListCount20(list); ++r)
        {
            // Both header words must be in the file before they are read.
            VORN_RETURN_IF_ERROR(check.Range(at, 2, 4, 4));
            const uint32_t length = check.Read<uint32_t>(at) >> 16;
            // At most 3 x 255 = 765 items.
            const uint32_t items = uint32_t(check.Read<uint8_t>(at + 4)) + check.Read<uint8_t>(at + 5) + check.Read<uint8_t>(at + 6);
            // Header, items, kind and result.
            if (length < items + 4)
                return kResultDataCount;
            // The whole rule must be in the file before its items are read.
            VORN_RETURN_IF_ERROR(check.Range(at, length, 4, 4));
            // One unit per item plus one for the rule.
            VORN_RETURN_IF_ERROR(check.Spend(items + 1));
            for (uint32_t i = 0; i < items; ++i)
                VORN_RETURN_IF_ERROR(RuleItem(check.Read<uint32_t>(at + 8 + 4 * int64_t(i))));
            VORN_RETURN_IF_ERROR(Glyph(check.Read<int32_t>(at + 4 * (int64_t(items) + 3))));
            // Since length is at least items + 4, each step moves at least four words on.
            at += 4 * int64_t(length);
        }
        return kResultOkay;
    }

    ResultCode GlyphRecordAt(const GlyphRecord& glyph)
    {
        VORN_RETURN_IF_ERROR(CurveRuns(glyph));
        // A zero bandCount[0] skips the band check, whatever bandLocation holds.
        if (glyph.bandCount[0] != 0)
            VORN_RETURN_IF_ERROR(ValidateBandData(band, glyph.bandLocation, glyph.bandCount));
        // glyphAt 0: each 4-byte decomposition word is itself a glyph index, as is each colour
        // layer entry's first word below.
        VORN_RETURN_IF_ERROR(List(font.decompositionTableOffset, ListFirst24(glyph.decompositionList),
                                  ListCount24(glyph.decompositionList), 4, 0));
        VORN_RETURN_IF_ERROR(List(font.layerTableOffset, ListFirst24(glyph.layerList), ListCount24(glyph.layerList),
                                  sizeof(ColorLayerEntry), 0));
        // -1: anchor, kern and caret lists are only range-checked; no glyph index is read from
        // them.
        VORN_RETURN_IF_ERROR(List(font.baseAnchorTableOffset, ListFirst24(glyph.baseAnchorList),
                                  ListCount24(glyph.baseAnchorList), sizeof(AnchorRecord), -1));
        VORN_RETURN_IF_ERROR(List(font.markAnchorTableOffset, ListFirst24(glyph.markAnchorList),
                                  ListCount24(glyph.markAnchorList), sizeof(AnchorRecord), -1));
        VORN_RETURN_IF_ERROR(List(font.kernTableOffset, ListFirst20(glyph.kernList), ListCount20(glyph.kernList),
                                  sizeof(KernPair), -1));
        // Substitution entries hold their glyph index at byte 4.
        VORN_RETURN_IF_ERROR(List(font.substitutionTableOffset, ListFirst20(glyph.substitutionList),
                                  ListCount20(glyph.substitutionList), sizeof(SubstitutionEntry), 4));
        VORN_RETURN_IF_ERROR(List(font.caretTableOffset, ListFirst24(glyph.caretList), ListCount24(glyph.caretList), 4, -1));
        return Rules(glyph.ruleList);
    }

    ResultCode GlyphTable(int32_t tableOffset)
    {
        const int64_t start = base + tableOffset;
        // The whole record array is range-checked before records are taken in place from it.
        VORN_RETURN_IF_ERROR(check.Range(start, font.glyphRecordCount, sizeof(GlyphRecord), 4));
        const GlyphRecord* glyphs = reinterpret_cast<const GlyphRecord*>(check.data + start);
        for (int32_t g = 0; g < font.glyphRecordCount; ++g)
            VORN_RETURN_IF_ERROR(GlyphRecordAt(glyphs[g]));
        return kResultOkay;
    }

    ResultCode Chunks(bool* hasOutlineChunk)
    {
        // The chunk directory's offset counts from the font block.
        const int64_t directory = base + font.chunkDirectoryOffset;
        VORN_RETURN_IF_ERROR(check.Range(directory, font.chunkCount, sizeof(ChunkEntry), 4));
        for (int32_t i = 0; i < font.chunkCount; ++i)
        {
            const int64_t entry = directory + int64_t(i) * int64_t(sizeof(ChunkEntry));
            const ChunkEntry chunk = check.Read<ChunkEntry>(entry);
            // A tag not listed keeps payload size 0, which only requires its offset to lie within
            // the file and be 4-byte aligned.
            uint32_t payloadSize = 0;
            switch (chunk.tag)
            {
            case kChunkCapHeight:
            case kChunkOutline:
                payloadSize = 4;
                break;
            case kChunkSuperscript:
            case kChunkSubscript:
                payloadSize = sizeof(ScriptTransform);
                break;
            case kChunkUnderline:
            case kChunkStrikethrough:
                payloadSize = sizeof(DecorationMetrics);
                break;
            default:
                break;
            }
            // A chunk's payload offset counts from its own directory entry.
            const int64_t payload = entry + chunk.offset;
            VORN_RETURN_IF_ERROR(check.Range(payload, 1, payloadSize, 4));
            if (chunk.tag == kChunkUnderline || chunk.tag == kChunkStrikethrough)
            {
                const DecorationMetrics metrics = check.Read<DecorationMetrics>(payload);
                // Decoration chunks carry a band location, which must lie inside the band texture.
                VORN_RETURN_IF_ERROR(ValidateLocation(band, metrics.bandLocation));
            }
            *hasOutlineChunk |= chunk.tag == kChunkOutline;
        }
        return kResultOkay;
    }

    // The character map: the page index and every page it names. The glyph indices inside the
    // pages are checked when they are looked up (LookupGlyph gives 0 for any outside the table).
    ResultCode CharacterMap()
    {
        // A zero page count means no character map is read; a negative one fails.
        if (font.pageCount <= 0)
            return font.pageCount < 0 ? kResultDataCount : kResultOkay;
        const int64_t index = base + font.pageIndexOffset;
        // The index holds pageCount int16 words, 2-byte aligned.
        VORN_RETURN_IF_ERROR(check.Range(index, font.pageCount, 2, 2));
        for (int32_t p = 0; p < font.pageCount; ++p)
        {
            const int16_t page = check.Read<int16_t>(index + 2 * int64_t(p));
            // A negative entry names no page; any other names 256 four-byte entries (1024 bytes)
            // at page x 1024 from the page table.
            if (page >= 0)
                VORN_RETURN_IF_ERROR(check.Range(Table(font.pageTableOffset, uint32_t(page), 1024), 256, 4, 4));
        }
        return kResultOkay;
    }

    ResultCode Run()
    {
        // A font must have at least one glyph record.
        if (font.glyphRecordCount < 1)
            return kResultDataCount;
        bool hasOutlineChunk = false;
        // Chunks are read first, since the outline glyph table is allowed only when an outline
        // chunk was found among them.
        VORN_RETURN_IF_ERROR(Chunks(&hasOutlineChunk));
        VORN_RETURN_IF_ERROR(CharacterMap());
        VORN_RETURN_IF_ERROR(GlyphTable(font.glyphTableOffset));
        // A zero offset means no outline table; otherwise it is checked with the same glyph count
        // as the main table.
        if (font.outlineGlyphTableOffset != 0)
        {
            if (!hasOutlineChunk)
                return kResultDataOutline;
            VORN_RETURN_IF_ERROR(GlyphTable(font.outlineGlyphTableOffset));
        }
        return kResultOkay;
    }
};

TextureExtent Extent(const TextureDescriptor& d)
{
    return {d.width, d.height};
}

ResultCode ReportRecordEnd(const FileCheck& check, uint64_t* recordEnd)
{
    // recordEnd is optional; the result is always kResultOkay, so callers return it directly.
    if (recordEnd != nullptr)
        *recordEnd = check.recordEnd;
    return kResultOkay;
}

} // namespace

ResultCode ValidateDataFileHeader(const void* file, uint64_t fileSize)
{
    // Checks the header and texture blocks only; no record end is reported.
    FileCheck check{static_cast<const uint8_t*>(file), fileSize, CheckBudget(fileSize)};
    return ValidateHeader(check);
}

ResultCode ValidateFontFile(const void* file, uint64_t fileSize, int32_t fontCount, uint64_t* recordEnd)
{
    FileCheck check{static_cast<const uint8_t*>(file), fileSize, CheckBudget(fileSize)};
    VORN_RETURN_IF_ERROR(ValidateHeader(check));
    // fontCount font blocks follow the header back to back.
    VORN_RETURN_IF_ERROR(check.Range(kDataFileContentOffset, fontCount, sizeof(FontBlock), 4));
    const DataFileHeader& header = *static_cast<const DataFileHeader*>(file);
    for (int32_t i = 0; i < fontCount; ++i)
    {
        const int64_t base = kDataFileContentOffset + int64_t(i) * int64_t(sizeof(FontBlock));
        // Every font shares one check, so the budget is spent across all fonts together.
        FontCheck font{check, *reinterpret_cast<const FontBlock*>(check.data + base), base,
                       Extent(header.curveDescriptor), Extent(header.bandDescriptor)};
        VORN_RETURN_IF_ERROR(font.Run());
    }
    return ReportRecordEnd(check, recordEnd);
}

ResultCode ValidateAlbumFile(const void* file, uint64_t fileSize, uint64_t* recordEnd)
{
    FileCheck check{static_cast<const uint8_t*>(file), fileSize, CheckBudget(fileSize)};
    VORN_RETURN_IF_ERROR(ValidateHeader(check));
    const int64_t base = kDataFileContentOffset;
    VORN_RETURN_IF_ERROR(check.Range(base, 1, sizeof(AlbumHeader), 4));
    const DataFileHeader& header = *static_cast<const DataFileHeader*>(file);
    const TextureExtent band = Extent(header.bandDescriptor);
    const AlbumHeader& album = *reinterpret_cast<const AlbumHeader*>(check.data + base);

    // The counts are unsigned but must fit 31 bits.
    if (album.layerCount > 0x7FFFFFFF || album.pictureCount > 0x7FFFFFFF)
        return kResultDataCount;
    // Album table offsets count from the album header.
    const int64_t layerTable = base + album.layerTableOffset;
    VORN_RETURN_IF_ERROR(check.Range(layerTable, album.layerCount, sizeof(LayerRecord), 4));
    const LayerRecord* layers = reinterpret_cast<const LayerRecord*>(check.data + layerTable);
    for (uint32_t i = 0; i < album.layerCount; ++i)
    {
        const LayerRecord& layer = layers[i];
        // Every layer must carry valid band data; unlike a glyph, it cannot skip the check with a
        // zero band count.
        VORN_RETURN_IF_ERROR(ValidateBandData(band, layer.bandLocation, layer.bandCount));
        // The layer table location is checked when the layer is flagged as having colour layers or
        // when either coordinate is non-zero; (0, 0) without the flag is accepted unchecked.
        if ((layer.flags & kLayerColorLayers) != 0 || layer.layerTableLocation[0] != 0 || layer.layerTableLocation[1] != 0)
            VORN_RETURN_IF_ERROR(ValidateLocation(band, layer.layerTableLocation));
    }

    // With no pictures the picture table offset is never examined.
    if (album.pictureCount == 0)
        return ReportRecordEnd(check, recordEnd);
    const int64_t pictureTable = base + album.pictureTableOffset;
    VORN_RETURN_IF_ERROR(check.Range(pictureTable, album.pictureCount, sizeof(PictureRecord), 4));
    for (uint32_t p = 0; p < album.pictureCount; ++p)
    {
        const int64_t record = pictureTable + int64_t(p) * int64_t(sizeof(PictureRecord));
        const PictureRecord& picture = *reinterpret_cast<const PictureRecord*>(check.data + record);
        // A picture with a zero or negative entry count skips its entry table.
        if (picture.entryCount <= 0)
            continue;
        const int64_t entries = record + picture.entryOffset;
        VORN_RETURN_IF_ERROR(check.Range(entries, picture.entryCount, sizeof(LayerEntry), 4));
        // One unit per entry, charged before the entries are read.
        VORN_RETURN_IF_ERROR(check.Spend(uint64_t(picture.entryCount)));
        for (int32_t e = 0; e < picture.entryCount; ++e)
        {
            const LayerEntry& entry = *reinterpret_cast<const LayerEntry*>(check.data + entries + int64_t(e) * int64_t(sizeof(LayerEntry)));
            // A layer reference need only be within the layer table.
            if (entry.index >= 0)
            {
                if (uint32_t(entry.index) >= album.layerCount)
                    return kResultDataIndex;
                continue;
            }
            // ~index maps -1 to mesh 0 and -2 to mesh 1; the mesh table counts from the picture
            // record, not the album header.
            const int64_t meshAt = record + picture.meshEntryOffset + int64_t(~entry.index) * int64_t(sizeof(MeshEntry));
            VORN_RETURN_IF_ERROR(check.Range(meshAt, 1, sizeof(MeshEntry), 4));
            const MeshEntry& mesh = *reinterpret_cast<const MeshEntry*>(check.data + meshAt);
            // Negative first indices fail here; negative counts fail in Range below.
            if (mesh.firstVertex < 0 || mesh.firstTriangle < 0)
                return kResultDataIndex;
            VORN_RETURN_IF_ERROR(check.Range(base + album.meshVertexOffset + int64_t(mesh.firstVertex) * int64_t(sizeof(MeshVertex)),
                                             mesh.vertexCount, sizeof(MeshVertex), 4));
            const int64_t triangles = base + album.triangleOffset + int64_t(mesh.firstTriangle) * int64_t(sizeof(MeshTriangle));
            // Triangles are triples of 16-bit numbers, so 2-byte alignment suffices.
            VORN_RETURN_IF_ERROR(check.Range(triangles, mesh.triangleCount, sizeof(MeshTriangle), 2));
            // One unit per triangle, on top of the picture's per-entry charge.
            VORN_RETURN_IF_ERROR(check.Spend(uint64_t(mesh.triangleCount)));
            // Triangle vertex numbers count from the album's first mesh vertex modulo 65536; each
            // must name a vertex of its own mesh.
            for (int32_t t = 0; t < mesh.triangleCount; ++t)
            {
                const MeshTriangle triangle = check.Read<MeshTriangle>(triangles + int64_t(t) * int64_t(sizeof(MeshTriangle)));
                for (uint16_t v : triangle.vertex)
                {
                    // The stored number minus firstVertex, taken modulo 65536, must be below
                    // vertexCount. E.g. firstVertex 65530 and vertexCount 10: stored 3 gives 9 and
                    // passes, while stored 4 gives 10 and fails.
                    if (int32_t((uint32_t(v) - uint32_t(mesh.firstVertex)) & 0xFFFF) >= mesh.vertexCount)
                        return kResultDataIndex;
                }
            }
        }
    }
    // Reached after every picture's entries, meshes and triangles have passed.
    return ReportRecordEnd(check, recordEnd);
}

} // namespace Vorn
