#pragma once
// The viewer's command line, the same on every platform: no arguments (the data folder is the
// working directory) or "--data DIR" naming the folder that holds Fonts/, Albums/ and story.txt.
namespace Vorn
{

// The folder named by --data, or null when there is none. False after a line on stderr when
// the arguments are anything else.
[[nodiscard]] bool ReadShellOptions(int argc, char** argv, const char** dataFolder);

} // namespace Vorn
