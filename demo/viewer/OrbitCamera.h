#pragma once
// The orbit camera of the viewer and the matrices it draws with. Angles are in turns (one turn
// is a full circle).
#include "base/math/Affine3.h"
#include "base/math/Matrix4.h"

#include <cstdint>

namespace Vorn
{

constexpr float kRadiansPerTurn = 6.2831855f;
// Nearest the camera comes to its centre.
constexpr float kMinCameraDistance = 0.1125f;
// Tilt stops at this many turns up or down.
constexpr float kMaxCameraTilt = 0.23f;

struct OrbitCamera
{
    float distance; // from the orbit centre
    float azimuth;  // turns
    float tilt;     // turns
    float panX;     // the orbit centre's offset along the camera's right and up axes
    float panY;
    Affine3 transform; // camera to world
};

// The reset camera: distance 600, azimuth 0.75, no tilt, no pan; it sits at (0, 0, -600) and
// looks along +z at the origin with right = +x and up = +y. On gCamera.
void ResetCamera();
// distance = max(2^exponent x distance, kMinCameraDistance). On gCamera.
void ZoomCamera(float exponent);
// transform from the angles, distance and pan of gCamera.
void UpdateCameraTransform();
// The same on any camera.
void UpdateCameraTransform(OrbitCamera& camera);

// The ordinary product a x b of column-stored matrices, all sixteen entries taking part (an
// Affine3 operand with its last row 0, 0, 0, 1).
Matrix4 MultiplyMatrix4(const Matrix4& a, const Matrix4& b);
Matrix4 MultiplyMatrix4(const Matrix4& a, const Affine3& b);

// Inverse of an affine transform; the determinant is not tested.
Affine3 InvertAffine3(const Affine3& m);

// The projection's row 2 entry in column 3 (n): depth 0 to 1 of the Direct3D clip space or -1
// to 1 of OpenGL's, with the near plane at view depth 0.1 in both.
constexpr float kProjectionNearDirect3D = -0.1f;
constexpr float kProjectionNearOpenGL = -0.2f;

// Rows (2, 0, 0, 0), (0, -2 w / h, 0, 0), (0, 0, 1, n), (0, 0, 1, 0): clip w is the view depth,
// the view is z / 2 wide at depth z, and world y runs down the screen.
Matrix4 MakeProjectionMatrix(float width, float height, float nearTerm);
// Pixels (y down, (0, 0) the top-left corner) to clip space.
Matrix4 MakeScreenMatrix(float width, float height);
// gProjection, gScreenMatrix and gPanScale for a back buffer of width x height pixels.
void BuildViewerMatrices(int32_t width, int32_t height, float nearTerm);

} // namespace Vorn
