#pragma once
// The triangulations of bounding polygons: 16 rows of four index triples. A record's
// polygonCode names its vertex count (bits 0-3) and its row (bits 8-15).
#include <cstdint>

namespace Vorn
{

constexpr uint32_t kTriangulationRowCount = 16;

// Row r holds the triangles of its polygon; triples beyond vertex count - 2 are (0, 0, 0).
extern const uint8_t triangulationTable[kTriangulationRowCount][12];

// The vertex count of a polygon code that can be drawn as a polygon: 3 to 6 with a row inside
// the table. Any other code (no polygon, a count of 1, 2 or 7 and more, a row past the table)
// gives 0, and the primitive is drawn as a quad; writers and counters share this rule.
constexpr uint32_t PolygonVertexCount(uint32_t polygonCode)
{
    const uint32_t n = polygonCode & 15;
    return n >= 3 && n <= 6 && ((polygonCode >> 8) & 0xFF) < kTriangulationRowCount ? n : 0;
}

constexpr uint32_t PolygonRow(uint32_t polygonCode)
{
    return (polygonCode >> 8) & 0xFF;
}

} // namespace Vorn
