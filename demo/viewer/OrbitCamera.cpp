/*
 * Keeps gCamera's transform in step with its distance, angles and pan: each function that changes
 * them ends by rebuilding the transform. BuildViewerMatrices derives the projection, the screen
 * matrix and the pan scale from the back-buffer size. The remaining functions wrap the math
 * library's products and affine inverse.
 */
#include "demo/viewer/OrbitCamera.h"

#include "base/math/Vector.h"
#include "demo/viewer/ProgramState.h"

#include <cmath>

namespace Vorn
{

void ResetCamera()
{
    gCamera.distance = 600.0f;
    gCamera.azimuth = 0.75f;
    gCamera.tilt = 0.0f;
    gCamera.panX = 0.0f;
    gCamera.panY = 0.0f;
    UpdateCameraTransform();
}

void ZoomCamera(float exponent)
{
    const float distance = std::exp2(exponent) * gCamera.distance;
    // Example: one wheel notch gives exponent -0.12, turning distance 600 into about 553.
    gCamera.distance = distance > kMinCameraDistance ? distance : kMinCameraDistance;
    UpdateCameraTransform();
}

void UpdateCameraTransform()
{
    UpdateCameraTransform(gCamera);
}

void UpdateCameraTransform(OrbitCamera& camera)
{
    const float a = camera.azimuth * kRadiansPerTurn;
    const float t = camera.tilt * kRadiansPerTurn;
    // For azimuth 0.75 and tilt 0, a is 3π/2 and forward is (0, 0, 1).
    const Vector3 forward(std::cos(a) * std::cos(t), std::sin(t), -std::sin(a) * std::cos(t));
    // m is forward's horizontal length, |cos t|. The ±0.23-turn tilt clamp in the mouse handler
    // keeps it at least about 0.125.
    const float m = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    // right is horizontal and perpendicular to forward; for forward (0, 0, 1) it is (1, 0, 0).
    const Vector3 right(forward.z / m, 0.0f, -forward.x / m);
    const Vector3 up = Cross(forward, right);
    // The camera backs away from the panned centre along forward by the distance.
    const Vector3 position = right * camera.panX + up * camera.panY - forward * camera.distance;
    camera.transform = Affine3(right, up, forward, Point3(position.x, position.y, position.z));
}

Matrix4 MultiplyMatrix4(const Matrix4& a, const Matrix4& b)
{
    return a * b;
}

Matrix4 MultiplyMatrix4(const Matrix4& a, const Affine3& b)
{
    return a * b;
}

Affine3 InvertAffine3(const Affine3& m)
{
    return Inverse(m);
}

Matrix4 MakeProjectionMatrix(float width, float height, float nearTerm)
{
    return Matrix4(2.0f, 0.0f, 0.0f, 0.0f,
                   0.0f, -2.0f * width / height, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, nearTerm,
                   0.0f, 0.0f, 1.0f, 0.0f);
}

Matrix4 MakeScreenMatrix(float width, float height)
{
    // Example at width 1920: pixel x 0 maps to -1, 960 to 0 and 1920 to +1, while pixel y 0 maps
    // to +1.
    return Matrix4(2.0f / width, 0.0f, 0.0f, -1.0f,
                   0.0f, -2.0f / height, 0.0f, 1.0f,
                   0.0f, 0.0f, 1.0f, 0.0f,
                   0.0f, 0.0f, 0.0f, 1.0f);
}

void BuildViewerMatrices(int32_t width, int32_t height, float nearTerm)
{
    const float w = float(width);
    const float h = float(height);
    gProjection = MakeProjectionMatrix(w, h, nearTerm);
    gScreenMatrix = MakeScreenMatrix(w, h);
    // Equals 1 / w, about 0.00052 at width 1920.
    gPanScale = 2.0f / (w + w);
}

} // namespace Vorn
