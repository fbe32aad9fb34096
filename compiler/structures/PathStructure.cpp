/*
 * Turns each path data child into one contour of quadratic curves, and writes path data back as
 * tagged commands. Resolve walks a data child's points, taking as many points as each command's
 * state needs. It keeps the current point, the subpath start and the last control point for the
 * smooth commands. Cubic pieces go through CubicToQuadratics before they are appended.
 * LookupDataState maps a command letter to its state, and WriteMorvel reverses that mapping with
 * the same tag table.
 */
#include "compiler/structures/PathStructure.h"

#include "base/geometry/CubicToQuadratics.h"
#include "compiler/morvel/MorvelData.h"
#include "compiler/morvel/MorvelTextBuffer.h"

namespace Vorn
{

namespace
{

// Points each command consumes, and its tag in the text.
constexpr int32_t kCommandPoints[kPathCommandCount] = {1, 1, 1, 1, 1, 2, 1, 3, 2};
constexpr const char* kCommandTags[kPathCommandCount] = {"M{", "Z{", "L{", "H{", "V{", "Q{", "T{", "C{", "S{"};

bool IsPathData(const StructureNode* node)
{
    // Path data is float[2] data with stateFlag set.
    return IsFloatNode(node, 2) && static_cast<const FloatNode*>(node)->stateFlag;
}

Point2 Mirror(const Point2& control, const Point2& center)
{
    // Reflects control through center: control (1, 2) about (3, 3) gives (5, 4).
    return Point2(2.0f * center.x - control.x, 2.0f * center.y - control.y);
}

} // namespace

bool PathStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return IsPathData(child) || IsGeometryStyleChild(child);
}

bool PathStructure::LookupDataState(const InlineString& identifier, uint32_t* state)
{
    for (uint32_t command = 0; command < kPathCommandCount; ++command)
    {
        const char* tag = kCommandTags[command];
        const char* text = identifier.GetText();
        // Only the first letter of the tag is compared, and the identifier must be exactly one
        // character, so "L" matches but "L{" or "LL" do not.
        if (text[0] == tag[0] && text[1] == 0)
        {
            *state = command;
            return true;
        }
    }
    return false;
}

ResultCode PathStructure::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(GeometryStructureBase::Resolve(document));
    for (const StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        const FloatNode* data = AsFloatNode(child);
        if (!data)
            continue;
        int32_t n = data->values.count / 2;
        if (n < 1)
            continue;
        // Each point needs its own state; having fewer states than points is a format error.
        if (data->states.count < n)
            return kResultInvalidDataFormat;
        const float* v = data->values.items;
        auto point = [v](int32_t i) { return Point2(v[2 * i], v[2 * i + 1]); };

        int32_t firstCurve = curves.count;
        // A subpath that does not start with M or Z draws from the origin.
        Point2 c(0.0f, 0.0f);
        Point2 start(0.0f, 0.0f);
        Point2 control(0.0f, 0.0f);
        bool closed = false;
        // Starting as Move makes a leading T or S use the current point as its control.
        uint32_t previous = kPathMove;
        for (int32_t i = 0; i < n;)
        {
            uint32_t command = data->states[i];
            int32_t needed = command < kPathCommandCount ? kCommandPoints[command] : 0;
            // M and Z are valid only as the first point. needed is zero for an unknown state.
            bool valid = needed != 0 && i + needed <= n && !((command == kPathMove || command == kPathClosed) && i > 0);
            if (!valid)
            {
                // Drops this subpath's curves before failing; contours of earlier subpaths stay.
                curves.SetCount(firstCurve);
                return kResultInvalidDataFormat;
            }
            Point2 p = point(i);
            switch (command)
            {
            case kPathMove:
            case kPathClosed:
                c = start = p;
                closed = command == kPathClosed;
                break;
            case kPathLine:
                if (!(p == c))
                    AppendLine(c, p);
                c = p;
                break;
            case kPathHorizontal:
                AppendLine(c, Point2(p.x, c.y));
                AppendLine(Point2(p.x, c.y), p);
                c = p;
                break;
            case kPathVertical:
                AppendLine(c, Point2(c.x, p.y));
                AppendLine(Point2(c.x, p.y), p);
                c = p;
                break;
            case kPathQuadratic:
                control = p;
                curves.Append({c, p, point(i + 1)});
                c = point(i + 1);
                break;
            case kPathSmoothQuadratic:
                // T mirrors the previous quadratic control about the current point only after a Q
                // or T. Otherwise the control is the current point, which makes a straight
                // segment.
                control = previous == kPathQuadratic || previous == kPathSmoothQuadratic ? Mirror(control, c) : c;
                curves.Append({c, control, p});
                c = p;
                break;
            default:
            {
                // Cubic pieces: C gives both controls, S mirrors the first from C or S.
                Point2 first = p;
                int32_t rest = i + 1;
                if (command == kPathSmoothCubic)
                {
                    // For S, p is the second control, so the reads shift by one point. C reads its
                    // controls at i and i+1 and its end at i+2; S reads its control at i and its
                    // end at i+1.
                    first = previous == kPathCubic || previous == kPathSmoothCubic ? Mirror(control, c) : c;
                    rest = i;
                }
                CubicBezier2 cubic{c, first, point(rest), point(rest + 1)};
                // The second control is kept so that a following S can mirror it.
                control = point(rest);
                QuadraticBezier2 pieces[kMaxCubicQuadratics];
                int32_t count = CubicToQuadratics(cubic, kCubicTolerance, pieces);
                for (int32_t k = 0; k < count; ++k)
                    curves.Append(pieces[k]);
                c = cubic.p3;
                break;
            }
            }
            previous = command;
            i += needed;
        }
        // A subpath that ends away from its start gets a closing line. The contour counts as
        // implicitly closed only when the subpath did not start with Z, so strokes leave that line
        // out.
        bool returns = !(c == start);
        if (returns)
            AppendLine(c, start);
        // A subpath that produced no curves, such as a lone M, adds no contour.
        if (curves.count > firstCurve)
            AppendContour(firstCurve, closed, returns && !closed);
    }
    return kResultOkay;
}

void PathStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine("Path\n", 0, buffer.FollowsContent());
    buffer.OpenBlock();
    bool wroteChildren = WriteChildren(this, document, buffer);
    bool firstData = true;
    for (const StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        const FloatNode* data = AsFloatNode(child);
        if (!data)
            continue;
        // The blank line before the data appears only for the first data child after written child
        // structures.
        buffer.WriteLine("float[2]*\n", 1, wroteChildren && firstData);
        firstData = false;
        buffer.WriteLine("{\n", 1, false);
        buffer.WriteLine("", 2, false);
        int32_t n = data->values.count / 2;
        // Writing covers only the points that have a state, and stops at the first unknown command
        // or at a command cut short.
        if (data->states.count < n)
            n = data->states.count;
        int32_t lineStart = 0;
        for (int32_t i = 0; i < n;)
        {
            uint32_t command = data->states[i];
            if (command >= kPathCommandCount || i + kCommandPoints[command] > n)
                break;
            if (i != 0)
            {
                // The line is broken before the next command once at least eight points stand on
                // it.
                if (i - lineStart > 7)
                {
                    buffer.PutChar(',');
                    buffer.PutChar('\n');
                    buffer.WriteLine("", 2, false);
                    lineStart = i;
                }
                else
                {
                    buffer.WriteText(", ");
                }
            }
            buffer.WriteText(kCommandTags[command]);
            for (int32_t k = 0; k < kCommandPoints[command]; ++k)
            {
                if (k != 0)
                    buffer.WriteText("}, {");
                buffer.PutFloatList(data->values.items + 2 * (i + k), 2);
            }
            buffer.PutChar('}');
            i += kCommandPoints[command];
        }
        buffer.PutChar('\n');
        buffer.WriteLine("}\n", 1, false);
    }
    buffer.CloseBlock();
}

} // namespace Vorn
