/*
 * Parses the viewer's input scripts into ScriptStep records. ReadViewerScript reads the file line
 * by line, skips empty lines and lines that start with #, and hands each other line to ReadStep.
 * ReadStep splits the line into a command word and an argument and fills the fields that command
 * uses. The first line ReadStep rejects stops the read, and error gets the path and the line
 * number; steps read before that line stay in the vector.
 */
#include "tools/viewer/ViewerScript.h"

#include <fstream>
#include <sstream>

namespace Vorn
{
namespace
{

// The xdotool key names the scripts use, with the viewer's codes.
struct KeyName
{
    const char* name;
    uint32_t key;
};

// Only these eight names are known; any other name leaves step->key at 0, which ReadStep reports
// as a bad line.
const KeyName kKeys[] = {{"Escape", kKeyEscape}, {"space", kKeySpace}, {"Left", kKeyLeft}, {"Right", kKeyRight},
                         {"F1", kKeyF1},         {"r", kKeyR},         {"t", kKeyT},       {"w", kKeyW}};

bool ReadStep(const std::string& line, ScriptStep* step)
{
    std::istringstream words(line);
    std::string command;
    std::string argument;
    words >> command >> argument;
    // Every command needs an argument, so a line that holds one word, such as a bare "shot", is
    // rejected here.
    if (argument.empty())
        return false;
    if (command == "key")
    {
        step->kind = ScriptStep::Key;
        for (const KeyName& k : kKeys)
            if (argument == k.name)
                step->key = k.key;
        return step->key != 0;
    }
    if (command == "drag")
    {
        step->kind = ScriptStep::Drag;
        step->button = argument == "right" ? MouseButton::Right : MouseButton::Left;
        // "ctrl-left" falls through the ternary above to the left button and also sets control.
        step->control = argument == "ctrl-left";
        for (int32_t& p : step->points)
            words >> p;
        // fail() turns true when any of the four coordinates is missing or is not an integer, so
        // "drag left 10 20 30" is rejected.
        return (argument == "right" || argument == "left" || step->control) && !words.fail();
    }
    if (command == "wheel")
    {
        step->kind = ScriptStep::Wheel;
        // Any word other than "up" gives the negative notch, so the return below checks both words
        // explicitly.
        step->wheel = argument == "up" ? kWheelNotch : -kWheelNotch;
        return argument == "up" || argument == "down";
    }
    if (command == "shot")
    {
        step->kind = ScriptStep::Shot;
        step->name = argument;
        return true;
    }
    return false;
}

} // namespace

bool ReadViewerScript(const char* path, std::vector<ScriptStep>* steps, std::string* error)
{
    std::ifstream file(path);
    if (!file)
    {
        *error = std::string("cannot read ") + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line))
    {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        ScriptStep step;
        if (!ReadStep(line, &step))
        {
            *error = std::string(path) + ":" + std::to_string(number) + ": not a script step: " + line;
            return false;
        }
        steps->push_back(step);
    }
    return true;
}

} // namespace Vorn
