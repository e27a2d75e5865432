// 4x4 matrices for drawing the world through a scene camera. The projection is the one the
// engine's own screenRay/worldToScreen use for taps (camera looks down its +z, +y up, vertical
// field of view), so that a tap lands on what the player sees.
#pragma once

#include "engine/math.h"

namespace engine::desktop {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

/// Column-major, as OpenGL reads it: m[column * 4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
};

/// Rows and columns of a 3x3 matrix for normals, column-major.
struct Mat3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

Mat4 translation(Vec3 t);
Mat4 scaling(Vec3 s);
Mat4 rotation(Quat q);

/// Object space to world: translate, rotate, then scale (the order Transform::toWorld uses).
Mat4 modelMatrix(Vec3 position, Quat rotation, Vec3 scale);
/// Normals of a model matrix made by modelMatrix: rotation times inverse scale.
Mat3 normalMatrix(Quat rotation, Vec3 scale);

/// World to camera space: x right, y up, z forward (the camera's own axes).
Mat4 viewMatrix(Vec3 cameraPosition, Quat cameraRotation);
/// Camera space to clip space. Depth maps near..far to -1..1; w is the forward distance.
Mat4 projectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip);

}  // namespace engine::desktop
