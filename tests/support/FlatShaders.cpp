#include "tests/support/FlatShaders.h"

namespace Vorn::Test
{

// Position: the object-space point (attrib0.xy, 0, 1) through the four rows of the matrix, as
// the real vertex shader's clip position; colour: attrib4. The other attributes and the viewport
// size are declared as the real shader declares them.
const char kFlatVertexHlsl[] = R"(cbuffer ParamStruct : register(b0)
{
    float4 vorn_matrix[4];
    float2 vorn_viewport;
};
struct VertexStruct
{
    float4 position : SV_Position;
    float4 vresult_color : U_COLOR;
};
VertexStruct main(float4 attrib0 : ATTRIB0, float4 attrib1 : ATTRIB1, float4 attrib2 : ATTRIB2,
    float4 attrib3 : ATTRIB3, float4 attrib4 : ATTRIB4)
{
    VertexStruct vresult;
    float4 p = float4(attrib0.x, attrib0.y, 0.0, 1.0);
    vresult.position = float4(dot(vorn_matrix[0], p), dot(vorn_matrix[1], p), dot(vorn_matrix[2], p),
        dot(vorn_matrix[3], p));
    vresult.vresult_color = attrib4;
    return vresult;
}
)";

const char kFlatPixelHlsl[] = R"(struct VertexStruct
{
    float4 position : SV_Position;
    float4 vresult_color : U_COLOR;
};
float4 main(VertexStruct vresult) : SV_Target
{
    return vresult.vresult_color;
}
)";

const char kFlatOverlayHlsl[] = R"(float4 main() : SV_Target
{
    return float4(0.0, 0.5, 0.0, 1.0);
}
)";

const char kFlatVertexGlsl[] = R"(#version 330
uniform vec4 vorn_matrix[4];
uniform vec2 vorn_viewport;
layout(location = 0) in vec4 attrib0;
layout(location = 1) in vec4 attrib1;
layout(location = 2) in vec4 attrib2;
layout(location = 3) in vec4 attrib3;
layout(location = 4) in vec4 attrib4;
out vec4 vresult_color;
void main()
{
    vec4 p = vec4(attrib0.x, attrib0.y, 0.0, 1.0);
    gl_Position = vec4(dot(vorn_matrix[0], p), dot(vorn_matrix[1], p), dot(vorn_matrix[2], p),
        dot(vorn_matrix[3], p));
    vresult_color = attrib4;
}
)";

const char kFlatPixelGlsl[] = R"(#version 330
in vec4 vresult_color;
layout(location = 0) out vec4 fcolor;
void main()
{
    fcolor = vresult_color;
}
)";

} // namespace Vorn::Test
