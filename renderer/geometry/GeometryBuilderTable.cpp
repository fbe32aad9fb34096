#include "renderer/geometry/GeometryBuilderTable.h"

#include "renderer/geometry/GeometryWriterVariants.h"

namespace Vorn
{

// Constant-initialised, so it is complete before any start-up code of another library runs.
GeometryBuilderTable geometryBuilderTable = {
    {&WriteGlyphVariant<Format68x16>, &WriteGlyphVariant<Format68x32>, &WriteGlyphVariant<Format80x16>,
     &WriteGlyphVariant<Format80x32>},
    {&WriteDecorationVariant<Format68x16>, &WriteDecorationVariant<Format68x32>,
     &WriteDecorationVariant<Format80x16>, &WriteDecorationVariant<Format80x32>},
    {&WriteLayerVariant<Format68x16>, &WriteLayerVariant<Format68x32>, &WriteLayerVariant<Format80x16>,
     &WriteLayerVariant<Format80x32>},
    {&WritePictureVariant<Format68x16>, &WritePictureVariant<Format68x32>, &WritePictureVariant<Format80x16>,
     &WritePictureVariant<Format80x32>},
    {},
    {},
};

} // namespace Vorn
