#pragma once
// The Adwaita icon theme (Debian adwaita-icon-theme) as real SVG input: every file of the
// package, and the icons that keep to the SVG reader's subset.
#include <string>
#include <vector>

namespace Vorn
{

extern const char* const kIconThemeDirectory;

struct CorpusFile
{
    std::string path;
    std::string text; // the whole file
    bool svg = false; // the name ends in ".svg"
    bool fits = false; // an SVG icon within the subset
};

// Every regular file under the theme directory, sorted by path; empty when the theme is missing.
std::vector<CorpusFile> ReadIconCorpus();

// Whether the SVG text keeps to the subset: no arcs, no classes or style sheets, no use, no clip
// paths or masks.
bool FitsTheSubset(const std::string& text);

} // namespace Vorn
