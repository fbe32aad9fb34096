/*
 * Reads SVG path data in one pass. ReadSvgPathData tracks the current command letter, gathers its
 * numeric arguments and hands each complete set to PathDataBuilder. The builder makes relative
 * coordinates absolute and appends tagged points to the path's current data child. Execute and
 * Close share the pen position and the subpath start. A new data child opens for an M that follows
 * written points and for numbers that follow a Z, and reading stops at the first byte that is
 * neither a known command letter nor a number.
 */
#include "compiler/svg/SvgPathData.h"

#include "base/structure/ValueNode.h"
#include "compiler/structures/PathStructure.h"
#include "compiler/svg/SvgNumbers.h"

namespace Vorn
{

namespace
{

// Squared distance below which a closing point snaps onto the subpath's start: 2^-20.
constexpr float kCloseSnapDistance2 = 9.5367431640625e-7f;

// Arguments taken by each command letter, -1 for letters that are no command.
int32_t ArgumentCount(char command)
{
    // Called with the letter already made upper case, so m and M share an entry; other letters,
    // the arc A among them, return -1 and end reading.
    switch (command)
    {
    case 'M':
    case 'L':
    case 'T':
        return 2;
    case 'H':
    case 'V':
        return 1;
    case 'Q':
    case 'S':
        return 4;
    case 'C':
        return 6;
    case 'Z':
        return 0;
    default:
        return -1;
    }
}

// Tested before any number is parsed, so an e at the start of a token is taken as a command
// letter, not as an exponent.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class PathDataBuilder
{
public:
    explicit PathDataBuilder(StructureNode* pathIn) : path(pathIn) { StartData(); }

    // Carries out a command other than Z with its arguments.
    void Execute(char command, bool relative, const float* args)
    {
        // Relative arguments are offsets from the pen: with the pen at (10, 5), the pair 3 4 of an
        // l gives (13, 9).
        float ox = relative ? current.x : 0.0f;
        float oy = relative ? current.y : 0.0f;
        if (command == 'M')
        {
            // Values hold two floats per point, so a non-zero count means this subpath already has
            // points; an M right after StartData reuses the fresh empty child.
            if (data->values.count > 0)
                StartData();
            current = start = Point2(args[0] + ox, args[1] + oy);
            Append(kPathMove, current);
            return;
        }
        // A drawing command on an empty subpath starts it where the pen is.
        if (data->values.count == 0)
            Append(kPathMove, current);
        switch (command)
        {
        case 'L':
            AppendEnd(kPathLine, Point2(args[0] + ox, args[1] + oy));
            break;
        case 'H':
            AppendEnd(kPathLine, Point2(args[0] + ox, current.y));
            break;
        case 'V':
            AppendEnd(kPathLine, Point2(current.x, args[0] + oy));
            break;
        case 'Q':
            Append(kPathQuadratic, Point2(args[0] + ox, args[1] + oy));
            AppendEnd(kPathQuadratic, Point2(args[2] + ox, args[3] + oy));
            break;
        case 'T':
            AppendEnd(kPathSmoothQuadratic, Point2(args[0] + ox, args[1] + oy));
            break;
        case 'C':
            Append(kPathCubic, Point2(args[0] + ox, args[1] + oy));
            Append(kPathCubic, Point2(args[2] + ox, args[3] + oy));
            AppendEnd(kPathCubic, Point2(args[4] + ox, args[5] + oy));
            break;
        default: // 'S'
            Append(kPathSmoothCubic, Point2(args[0] + ox, args[1] + oy));
            AppendEnd(kPathSmoothCubic, Point2(args[2] + ox, args[3] + oy));
            break;
        }
    }

    // Z: marks the subpath closed, snapping a last point that misses the start by a rounding
    // error onto it, and returns the pen to the start.
    void Close()
    {
        // count counts floats, so the last point's x and y sit at count - 2 and count - 1; a Z on
        // an empty subpath only moves the pen back.
        int32_t count = data->values.count;
        if (count > 0)
        {
            data->states[0] = kPathClosed;
            float dx = current.x - start.x;
            float dy = current.y - start.y;
            // Exact matches are left alone; a gap of 0.0005 in x gives 2.5e-7, below the limit,
            // and snaps, while 0.001 gives 1e-6 and is kept.
            if ((dx != 0.0f || dy != 0.0f) && dx * dx + dy * dy < kCloseSnapDistance2)
            {
                data->values[count - 2] = start.x;
                data->values[count - 1] = start.y;
            }
        }
        current = start;
    }

    void StartData()
    {
        // Each child is appended to the path at once, so the one the constructor opens stays even
        // when the text yields no points.
        data = new TypedValueNode<float>(2, true);
        path->AppendChild(data);
    }

private:
    void Append(uint32_t state, const Point2& point)
    {
        data->values.Append(point.x);
        data->values.Append(point.y);
        data->states.Append(state);
    }

    // Only end points move the pen; control points go through Append and leave it where it was.
    void AppendEnd(uint32_t state, const Point2& point)
    {
        Append(state, point);
        current = point;
    }

    StructureNode* path;
    TypedValueNode<float>* data = nullptr;
    Point2 current = Point2(0.0f, 0.0f);
    Point2 start = Point2(0.0f, 0.0f);
};

} // namespace

void ReadSvgPathData(const char* text, StructureNode* path)
{
    PathDataBuilder builder(path);
    // Numbers before any letter read as an absolute move, as if the text began with M.
    char command = 'M';
    bool relative = false;
    int32_t argumentCount = 2;
    int32_t argumentIndex = 0;
    // Six is the most arguments any command takes (C).
    float args[6];
    const char* p = text;
    for (;;)
    {
        p += CountBlanks(p);
        if (*p == 0)
            return;
        if (IsLetter(*p))
        {
            relative = *p >= 'a';
            command = char(relative ? *p - ('a' - 'A') : *p);
            ++p;
            argumentCount = ArgumentCount(command);
            // A letter drops any partial arguments of the previous command: in L 1 M 2 3 the 1 is
            // discarded.
            argumentIndex = 0;
            if (argumentCount < 0)
                return;
            if (command == 'Z')
            {
                builder.Close();
                p += CountBlanks(p);
                // A trailing Z opens no further child.
                if (*p == 0)
                    return;
                // Numbers after a Z start a new subpath with an absolute move.
                builder.StartData();
                command = 'M';
                relative = false;
                argumentCount = 2;
            }
            continue;
        }
        // One comma right after a number is skipped; any other byte that starts no number ends
        // reading here.
        int32_t length = ParseSvgNumber(p, &args[argumentIndex]);
        if (length == 0)
            return;
        p += length;
        if (*p == ',')
            ++p;
        // Each full set runs the command and the index restarts, so L 1 2 3 4 draws two lines; an
        // m keeps its relative flag, so its later pairs become relative lines.
        if (++argumentIndex == argumentCount)
        {
            builder.Execute(command, relative, args);
            argumentIndex = 0;
            // Pairs after a move are lines.
            if (command == 'M')
                command = 'L';
        }
    }
}

} // namespace Vorn
