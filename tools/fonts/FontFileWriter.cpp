/*
 * Serialises a FontFileContent into one byte vector. WriteFontFile first reserves zeroed room for
 * the data file header and the font block. It then appends the chunk directory, the chunk
 * payloads, the character map pages and every table through FileBytes, and writes the font block
 * into its reserved place. The two texel blocks follow, and the header goes to offset 0 last, once
 * their descriptors know where the texels lie.
 */
#include "tools/fonts/FontFileWriter.h"

#include "base/lz/LzBlock.h"
#include "renderer/data/DataFileHeader.h"

#include <algorithm>

namespace Vorn
{
namespace
{

// The file being written; every piece starts on a 4-byte boundary.
struct FileBytes
{
    std::vector<uint8_t> data;

    // Pads with zeros to the next multiple of 4 and returns the new end: a size of 10 becomes 12,
    // and 12 stays 12.
    uint32_t Align()
    {
        data.resize((data.size() + 3) & ~size_t(3), 0);
        return uint32_t(data.size());
    }

    // Returns the aligned start of the appended bytes; an empty append still aligns and returns
    // that end.
    uint32_t Append(const void* source, size_t size)
    {
        const uint32_t at = Align();
        const uint8_t* bytes = static_cast<const uint8_t*>(source);
        data.insert(data.end(), bytes, bytes + size);
        return at;
    }

    template <typename T>
    uint32_t AppendAll(const std::vector<T>& items)
    {
        return Append(items.data(), items.size() * sizeof(T));
    }

    // Overwrites bytes already in data; at plus sizeof value must lie within it.
    template <typename T>
    void Put(uint32_t at, const T& value)
    {
        std::memcpy(&data[at], &value, sizeof value);
    }
};

// Stores one texel block, compressed when asked and when that makes it smaller, and fills the
// descriptor.
TextureDescriptor AppendTexels(FileBytes& file, const FontTexels& texels, bool compress)
{
    TextureDescriptor descriptor = {};
    descriptor.format = texels.format;
    descriptor.width = texels.width;
    descriptor.height = texels.height;
    if (compress)
    {
        std::vector<uint8_t> stream((texels.bytes.size() + 3) & ~size_t(3));
        const uint32_t size = CompressBlock(texels.bytes.data(), uint32_t(texels.bytes.size()), stream.data());
        // A size of 0 falls through to the plain copy, which leaves compression and compressedSize
        // zero.
        if (size != 0)
        {
            descriptor.compression = kCompressionLz;
            descriptor.compressedSize = size;
            descriptor.dataOffset = int32_t(file.Append(stream.data(), size));
            return descriptor;
        }
    }
    descriptor.dataOffset = int32_t(file.AppendAll(texels.bytes));
    return descriptor;
}

} // namespace

std::vector<uint8_t> WriteFontFile(const FontFileContent& content, FontFileLayout* layout)
{
    FileBytes file;
    // The header and font block start as zero placeholders and are filled last with Put.
    file.data.resize(kDataFileContentOffset + sizeof(FontBlock), 0);
    const uint32_t base = kDataFileContentOffset;
    FontBlock block;
    std::memset(&block, 0, sizeof block);
    // Table offsets in the block count from the block's start, not from the file's start.
    auto relative = [base](uint32_t at) { return int32_t(at - base); };

    // Chunk directory, then the payloads; each entry's offset counts from the entry itself.
    const uint32_t chunkCount = uint32_t(content.chunks.size());
    std::vector<ChunkEntry> directory(chunkCount);
    // The directory goes in zeroed first so the payloads can follow it; it is rewritten once their
    // offsets are known.
    const uint32_t directoryAt = file.AppendAll(directory);
    block.chunkCount = int32_t(chunkCount);
    block.chunkDirectoryOffset = relative(directoryAt);
    for (uint32_t c = 0; c < chunkCount; ++c)
    {
        const uint32_t at = file.AppendAll(content.chunks[c].payload);
        // An entry's offset counts from the entry itself: with the directory at 200 and S-byte
        // entries, entry 1 whose payload sits at 300 stores 300 - (200 + S).
        directory[c] = ChunkEntry{content.chunks[c].tag, int32_t(at - (directoryAt + sizeof(ChunkEntry) * c))};
    }
    for (uint32_t c = 0; c < chunkCount; ++c)
        file.Put(directoryAt + uint32_t(sizeof(ChunkEntry)) * c, directory[c]);

    // Character map: a page index of every page up to the highest mapped code, and one page
    // table entry per page that maps anything.
    uint32_t pageCount = 0;
    // For example, codes 0x41 and 0x20AC give 33 index entries. Only pages 0 and 0x20 get table
    // pages (numbered 0 and 1), 512 entries in all, and unmapped slots hold glyph 0.
    for (const auto& [code, glyph] : content.characterMap)
        pageCount = std::max(pageCount, (code >> 8) + 1);
    std::vector<int16_t> pageIndex(pageCount, -1);
    std::vector<int32_t> pageTable;
    for (const auto& [code, glyph] : content.characterMap)
    {
        int16_t& page = pageIndex[code >> 8];
        if (page < 0)
        {
            // A page's number is the table's page count before it grows.
            page = int16_t(pageTable.size() / 256);
            pageTable.resize(pageTable.size() + 256, 0);
        }
        pageTable[size_t(page) * 256 + (code & 0xFF)] = glyph;
    }

    block.pageCount = int32_t(pageCount);
    block.pageIndexOffset = relative(file.AppendAll(pageIndex));
    block.pageTableOffset = relative(file.AppendAll(pageTable));
    block.glyphRecordCount = int32_t(content.glyphs.size());
    const uint32_t glyphTableAt = file.AppendAll(content.glyphs);
    block.glyphTableOffset = relative(glyphTableAt);
    // An empty outline glyph list is stored as offset 0, meaning no table; the other tables get
    // the current aligned offset even when empty.
    block.outlineGlyphTableOffset = content.outlineGlyphs.empty() ? 0 : relative(file.AppendAll(content.outlineGlyphs));
    block.classTableOffset = relative(file.AppendAll(content.classWords));
    const uint32_t curveRunAt = file.AppendAll(content.curveRuns);
    block.curveRunTableOffset = relative(curveRunAt);
    block.decompositionTableOffset = relative(file.AppendAll(content.decompositions));
    block.layerTableOffset = relative(file.AppendAll(content.colorLayers));
    block.baseAnchorTableOffset = relative(file.AppendAll(content.baseAnchors));
    block.markAnchorTableOffset = relative(file.AppendAll(content.markAnchors));
    block.kernTableOffset = relative(file.AppendAll(content.kerning));
    const uint32_t ruleAt = file.AppendAll(content.ruleWords);
    block.ruleTableOffset = relative(ruleAt);
    block.substitutionTableOffset = relative(file.AppendAll(content.substitutions));
    block.caretTableOffset = relative(file.AppendAll(content.carets));
    file.Put(base, block);

    DataFileHeader header;
    std::memset(&header, 0, sizeof header);
    header.magic = kDataFileMagic;
    // Texel data offsets are absolute file offsets, unlike the block's relative ones.
    header.curveDescriptor = AppendTexels(file, content.curveTexels, content.compressTexels);
    header.bandDescriptor = AppendTexels(file, content.bandTexels, content.compressTexels);
    // The final pad makes the file length a multiple of 4.
    file.Align();
    file.Put(0, header);

    if (layout)
    {
        layout->fontBlock = base;
        layout->glyphTable = glyphTableAt;
        layout->curveRunTable = curveRunAt;
        layout->ruleTable = ruleAt;
        layout->curveTexels = uint32_t(header.curveDescriptor.dataOffset);
        layout->bandTexels = uint32_t(header.bandDescriptor.dataOffset);
    }
    return file.data;
}

} // namespace Vorn
