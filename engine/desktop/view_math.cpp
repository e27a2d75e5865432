/*
 * Builds the matrices that take a point from object space through world and camera space to clip
 * space. Vectors are columns, so in a product the rightmost matrix acts first, and the full chain
 * is projection * view * model. The builders start from Mat4's default identity and set only the
 * cells that differ.
 */
#include "engine/desktop/view_math.h"

#include <cmath>

namespace engine::desktop {

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = at(row, 0) * in[0] + at(row, 1) * in[1] + at(row, 2) * in[2] + at(row, 3) * in[3];
    return {out[0], out[1], out[2], out[3]};
}

Mat4 translation(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 scaling(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Mat4 rotation(Quat q) {
    // Columns are the rotated unit axes, so the matrix agrees with Quat::rotate exactly.
    Mat4 r;
    const Vec3 axes[3] = {q.rotate({1, 0, 0}), q.rotate({0, 1, 0}), q.rotate({0, 0, 1})};
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    return r;
}

Mat4 modelMatrix(Vec3 position, Quat rot, Vec3 scale) {
    return translation(position) * rotation(rot) * scaling(scale);
}

// Dividing by the scale keeps normals square to a stretched surface: a scale of 2 along x gives a
// factor of 0.5. A scale of 0 gives 0 rather than infinity. The results are not unit length unless
// the scale is 1.
Mat3 normalMatrix(Quat rot, Vec3 scale) {
    auto inv = [](float s) { return s != 0 ? 1.0f / s : 0.0f; };
    Mat4 r = rotation(rot);
    const float is[3] = {inv(scale.x), inv(scale.y), inv(scale.z)};
    Mat3 n;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) n.m[c * 3 + row] = r.at(row, c) * is[c];
    return n;
}

// The inverse of the camera's placement: move the camera to the origin, then undo its turn. The
// conjugate is the inverse only for a unit quaternion.
Mat4 viewMatrix(Vec3 cameraPosition, Quat cameraRotation) {
    return rotation(cameraRotation.conjugate()) * translation(-cameraPosition);
}

// Needs nearClip and farClip to differ, a nonzero aspect and an angle between 0 and 180. With near
// 1 and far 3 the depth cells are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
Mat4 projectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip) {
    constexpr float kDegToRad = 3.14159265358979f / 180.0f;
    float f = 1.0f / std::tan(fovDegrees * 0.5f * kDegToRad);
    Mat4 p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
    p.at(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
    p.at(3, 2) = 1.0f;
    // Clears the identity's 1, so that w is exactly the forward distance.
    p.at(3, 3) = 0.0f;
    return p;
}

}  // namespace engine::desktop
