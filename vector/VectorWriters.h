#pragma once
// The vector library's members of geometryBuilderTable (fills and stroke segments), which the
// renderer's table leaves empty because it sits below this library.
namespace Vorn
{

// Fills the fill and stroke slots of geometryBuilderTable once; every public fill and stroke
// operation calls it before it reads the table. Safe to call from several threads.
void EnsureVectorWriters();

} // namespace Vorn
