#pragma once
// Transform lists of the SVG reader: matrix, translate, scale and rotate items separated by
// blanks, each with its numbers in parentheses.
#include "base/math/Matrix3.h"

namespace Vorn
{

class StructureNode;
class SvgReader;

// Multiplies the items of a gradientTransform list onto matrix (the first item outermost).
// False, with matrix unchanged, unless the whole list can be read.
[[nodiscard]] bool ParseGradientTransform(const char* text, Matrix3* matrix);

// Appends the structures of a transform attribute to structure: first the y flip when the
// reader is outside every Group, then a Transform, Translation, Scale or Rotation per item
// (identity items add nothing). Reading stops at the first item that cannot be read, keeping
// the structures before it. Returns the factor by which the appended transforms scale areas,
// the absolute determinant of their linear part (1 for none, for the flip, translations and
// rotations).
double AddTransformStructures(SvgReader* reader, const char* text, StructureNode* structure);

} // namespace Vorn
