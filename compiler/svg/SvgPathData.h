#pragma once
// The path data of an SVG path element as float[2]* data children of a Path.
namespace Vorn
{

class StructureNode;

// Appends one float[2]* data child per subpath to path, each point tagged with its command
// state (M 0, Z 1 on the first point once closed, L 2, Q 5, T 6, C 7, S 8; H and V become L).
// Relative commands are made absolute. Reading stops at anything that cannot be read (an arc
// among them), keeping what came before.
void ReadSvgPathData(const char* text, StructureNode* path);

} // namespace Vorn
