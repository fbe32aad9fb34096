#include "renderer/geometry/TriangulationTable.h"

namespace Vorn
{

// Rows 1 and 2: the two diagonals of a quadrilateral; rows 3-7: the fans of a pentagon from
// each vertex; rows 8-15: splits of a hexagon.
const uint8_t triangulationTable[kTriangulationRowCount][12] = {
    {0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 2, 0, 2, 3, 0, 0, 0, 0, 0, 0},
    {0, 1, 3, 1, 2, 3, 0, 0, 0, 0, 0, 0},
    {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 0, 0},
    {1, 2, 3, 1, 3, 4, 1, 4, 0, 0, 0, 0},
    {2, 3, 4, 2, 4, 0, 2, 0, 1, 0, 0, 0},
    {3, 4, 0, 3, 0, 1, 3, 1, 2, 0, 0, 0},
    {4, 0, 1, 4, 1, 2, 4, 2, 3, 0, 0, 0},
    {0, 1, 2, 2, 3, 4, 0, 4, 5, 0, 2, 4},
    {1, 2, 3, 3, 4, 5, 1, 5, 0, 1, 3, 5},
    {0, 1, 2, 0, 2, 3, 0, 3, 5, 3, 4, 5},
    {0, 1, 2, 0, 2, 5, 2, 3, 5, 3, 4, 5},
    {1, 2, 3, 1, 3, 4, 1, 4, 0, 4, 5, 0},
    {1, 2, 3, 1, 3, 0, 3, 4, 0, 4, 5, 0},
    {2, 3, 4, 2, 4, 5, 2, 5, 1, 5, 0, 1},
    {2, 3, 4, 2, 4, 1, 4, 5, 1, 5, 0, 1},
};

} // namespace Vorn
