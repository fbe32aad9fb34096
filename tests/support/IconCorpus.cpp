/*
 * Reads every regular file under the icon theme directory into memory and marks the SVG files that
 * pass a substring screen for unsupported features. The screen is purely textual. A feature name
 * anywhere in the file, even in a comment or in text content, rules the file out.
 */
#include "support/IconCorpus.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Vorn
{

const char* const kIconThemeDirectory = "/usr/share/icons/Adwaita";

namespace
{

// Whether some path data of the text holds an arc command: any letter a or A inside the value
// of an attribute named d.
bool HasArcs(const std::string& text)
{
    for (size_t at = text.find("d=\""); at != std::string::npos; at = text.find("d=\"", at + 1))
    {
        // Skips matches whose d is the end of a longer name. In id="a1", the d=" match follows
        // 'i', so that value is not read as path data.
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

} // namespace

bool FitsTheSubset(const std::string& text)
{
    for (const char* feature : {"class=", "<style", "<use", "clip-path", "clipPath", "mask"})
    {
        if (text.find(feature) != std::string::npos)
            return false;
    }
    return !HasArcs(text);
}

std::vector<CorpusFile> ReadIconCorpus()
{
    std::vector<CorpusFile> files;
    // A missing theme gives an empty list rather than an error, so callers can skip their checks.
    if (!std::filesystem::is_directory(kIconThemeDirectory))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kIconThemeDirectory))
    {
        if (!entry.is_regular_file())
            continue;
        CorpusFile file;
        file.path = entry.path().string();
        std::ifstream stream(entry.path(), std::ios::binary);
        file.text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        // The extension test is case-sensitive: a name ending in ".SVG" is not marked as SVG.
        file.svg = file.path.size() > 4 && file.path.compare(file.path.size() - 4, 4, ".svg") == 0;
        file.fits = file.svg && FitsTheSubset(file.text);
        files.push_back(std::move(file));
    }
    // Directory iteration order is unspecified, so sorting by path keeps results in the same order
    // from run to run.
    std::sort(files.begin(), files.end(),
        [](const CorpusFile& a, const CorpusFile& b) { return a.path < b.path; });
    return files;
}

} // namespace Vorn
