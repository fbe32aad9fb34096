// Real icons: the Adwaita icon theme (Debian adwaita-icon-theme). The icons that keep to the
// reader's subset read and resolve without error; every file of the package, SVG or not,
// gives a document or a refusal, never a crash (the sanitizer build runs this too).
#include "MorvelTestSupport.h"

#include "compiler/GeometryStructure.h"
#include "compiler/MorvelDocument.h"
#include "compiler/SvgReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

const char* const kThemeDirectory = "/usr/share/icons/Adwaita";

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool EndsWith(const std::string& text, const char* suffix)
{
    std::string s = suffix;
    return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

// Whether some path data of the text holds an arc command: any letter a or A inside the value
// of an attribute named d.
bool HasArcs(const std::string& text)
{
    for (size_t at = text.find("d=\""); at != std::string::npos; at = text.find("d=\"", at + 1))
    {
        if (at > 0 && std::isalnum(uint8_t(text[at - 1])))
            continue;
        size_t end = text.find('"', at + 3);
        if (end == std::string::npos)
            return true;
        if (text.find_first_of("aA", at + 3) < end)
            return true;
    }
    return false;
}

// The icons that keep to the subset: no arcs, no classes or style sheets, no use, no clip
// paths or masks.
bool FitsTheSubset(const std::string& text)
{
    for (const char* feature : {"class=", "<style", "<use", "clip-path", "clipPath", "mask"})
    {
        if (text.find(feature) != std::string::npos)
            return false;
    }
    return !HasArcs(text);
}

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

TEST(SvgCorpus, AdwaitaIcons)
{
    ASSERT_TRUE(std::filesystem::is_directory(kThemeDirectory))
        << kThemeDirectory << " is missing: tools/install-deps.sh installs adwaita-icon-theme";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kThemeDirectory))
    {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    int32_t svgCount = 0;
    int32_t selected = 0;
    int32_t otherDocuments = 0;
    for (const std::filesystem::path& path : files)
    {
        std::string text = ReadWholeFile(path);
        bool svg = EndsWith(path.string(), ".svg");
        bool fits = svg && FitsTheSubset(text);
        svgCount += svg;
        MorvelDocument document;
        SvgReader reader;
        bool read = reader.ReadDocument(text.c_str(), &document.root);
        if (!fits)
        {
            // Resolving a tree the reader accepted must end in a code, not a crash.
            if (read)
            {
                ++otherDocuments;
                (void)document.Resolve();
            }
            continue;
        }
        ++selected;
        EXPECT_TRUE(read) << path;
        if (!read)
            continue;
        EXPECT_EQ(document.Resolve(), kResultOkay) << path;
        std::vector<float> points = CurvePoints(document);
        EXPECT_FALSE(points.empty()) << path;
        // Written as Morvel text, the picture reads back with the same curves.
        std::string morvel = WriteMorvelText(document);
        MorvelDocument reread;
        EXPECT_EQ(reread.ParseText(morvel.c_str()), kResultOkay) << path;
        EXPECT_TRUE(CurvePoints(reread) == points) << path;
    }
    // The package holds hundreds of symbolic icons, most of them within the subset.
    EXPECT_GT(svgCount, 500);
    EXPECT_GT(selected, svgCount / 2);
    RecordProperty("files", int(files.size()));
    RecordProperty("svg", svgCount);
    RecordProperty("selected", selected);
    RecordProperty("other_documents", otherDocuments);
}

} // namespace
} // namespace Vorn
