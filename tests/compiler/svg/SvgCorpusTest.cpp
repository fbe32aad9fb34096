// Real icons: the Adwaita icon theme (Debian adwaita-icon-theme). The icons that keep to the
// reader's subset read, resolve and compile into picture and glyph albums that the album
// checker finds sound; every file of the package, SVG or not, gives an album or a refusal,
// never a crash (the sanitizer build runs this too).
#include "compiler/album/AlbumTestSupport.h"
#include "support/IconCorpus.h"
#include "compiler/morvel/MorvelTestSupport.h"

#include "compiler/structures/GeometryStructure.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/svg/SvgReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// Every curve point of the document's geometry, in tree order.
std::vector<float> CurvePoints(const MorvelDocument& document)
{
    std::vector<float> points;
    for (const TreeNode* node = document.root.firstChild; node; node = document.root.NextInSubtree(node))
    {
        const StructureNode* structure = static_cast<const StructureNode*>(node);
        if (structure->baseType != 'geom')
            continue;
        for (const QuadraticBezier2& q : static_cast<const GeometryStructureBase*>(structure)->curves)
            points.insert(points.end(), {q.p0.x, q.p0.y, q.p1.x, q.p1.y, q.p2.x, q.p2.y});
    }
    return points;
}

// How far a file got: read by the SVG reader, resolved, compiled in each album mode.
struct Outcome
{
    bool read = false;
    ResultCode resolved = 0;
    std::vector<float> points;
    std::string morvel;
};

// Reads and resolves the text into document.
Outcome Load(const std::string& text, MorvelDocument* document)
{
    Outcome outcome;
    SvgReader reader;
    outcome.read = reader.ReadDocument(text.c_str(), &document->root);
    if (outcome.read)
        outcome.resolved = document->Resolve();
    return outcome;
}

TEST(SvgCorpus, AdwaitaIcons)
{
    std::vector<CorpusFile> files = ReadIconCorpus();
    ASSERT_FALSE(files.empty()) << kIconThemeDirectory << " is missing: tools/install-deps.sh installs adwaita-icon-theme";
    int32_t svgCount = 0;
    int32_t selected = 0;
    int32_t otherDocuments = 0;
    int32_t otherAlbums = 0;
    const AlbumMode modes[] = {AlbumMode::kPictures, AlbumMode::kGlyphs};
    for (const CorpusFile& file : files)
    {
        svgCount += file.svg;
        selected += file.fits;
        // Compiling changes the document, so each album mode starts from a fresh read.
        for (AlbumMode mode : modes)
        {
            MorvelDocument document;
            Outcome outcome = Load(file.text, &document);
            if (!file.fits)
            {
                // Whatever the reader accepted ends in a code, not a crash.
                if (outcome.read && outcome.resolved == kResultOkay)
                {
                    otherDocuments += mode == AlbumMode::kPictures;
                    CompiledAlbum album = CompileDocument(&document, mode);
                    otherAlbums += album.result == kResultOkay;
                    EXPECT_EQ(album.problem, "") << file.path;
                }
                continue;
            }
            ASSERT_TRUE(outcome.read) << file.path;
            ASSERT_EQ(outcome.resolved, kResultOkay) << file.path;
            std::vector<float> points = CurvePoints(document);
            EXPECT_FALSE(points.empty()) << file.path;
            if (mode == AlbumMode::kPictures)
            {
                // Written as Morvel text, the picture reads back with the same curves.
                std::string morvel = WriteMorvelText(document);
                MorvelDocument reread;
                EXPECT_EQ(reread.ParseText(morvel.c_str()), kResultOkay) << file.path;
                EXPECT_TRUE(CurvePoints(reread) == points) << file.path;
            }
            CompiledAlbum album = CompileDocument(&document, mode);
            EXPECT_EQ(album.result, kResultOkay) << file.path;
            EXPECT_EQ(album.problem, "") << file.path;
            if (mode == AlbumMode::kPictures)
                EXPECT_EQ(album.album.pictures.size(), 1u) << file.path;
            else
                EXPECT_GE(album.album.layers.size(), 1u) << file.path;
        }
    }
    // The package holds hundreds of symbolic icons, most of them within the subset.
    EXPECT_GT(svgCount, 500);
    EXPECT_GT(selected, svgCount / 2);
    RecordProperty("files", int(files.size()));
    RecordProperty("svg", svgCount);
    RecordProperty("selected", selected);
    RecordProperty("other_documents", otherDocuments);
    RecordProperty("other_albums", otherAlbums / 2);
    std::printf("%d files, %d SVG, %d selected compile in both modes; %d others read and resolve, %d albums of them\n",
        int(files.size()), svgCount, selected, otherDocuments, otherAlbums);
}

} // namespace
} // namespace Vorn
