// Small vector and rotation types for transforms, rays and cameras.
// Units: world units (think metres); angles in degrees where a field says so.
#pragma once

#include <cmath>

namespace engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
};

inline float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 v) {
    return std::sqrt(dot(v, v));
}
inline float distance(Vec3 a, Vec3 b) {
    return length(a - b);
}
inline Vec3 normalized(Vec3 v) {
    float l = length(v);
    return l > 0 ? v * (1.0f / l) : Vec3{};
}

/// Unit quaternion. Identity looks down +z with +y up (the engine's forward axis is +z).
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    static Quat axisAngle(Vec3 axis, float radians) {
        axis = normalized(axis);
        // In double, then rounded: the same float from every C library (the float functions of
        // glibc and of the browser build's libc may differ in the last bit).
        double half = double(radians * 0.5f);
        float s = float(std::sin(half));
        return {float(std::cos(half)), axis.x * s, axis.y * s, axis.z * s};
    }
    /// Yaw about +y, then pitch about the local x axis, then roll about local z; degrees.
    static Quat euler(float pitchDeg, float yawDeg, float rollDeg) {
        constexpr float k = 3.14159265358979f / 180.0f;
        return axisAngle({0, 1, 0}, yawDeg * k) * axisAngle({1, 0, 0}, pitchDeg * k) *
               axisAngle({0, 0, 1}, rollDeg * k);
    }
    /// Rotation whose forward (+z) points along `forward`, keeping `up` as close to +y as it can.
    static Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

    Quat operator*(Quat o) const {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }
    Vec3 rotate(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    Quat conjugate() const { return {w, -x, -y, -z}; }
    constexpr bool operator==(const Quat&) const = default;
};

inline Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = normalized(forward);
    if (length(f) == 0) return {};
    Vec3 r = cross(up, f);
    if (length(r) < 1e-6f) r = cross({0, 0, 1}, f);  // looking straight up or down
    r = normalized(r);
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f turned into a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {(m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s};
    }
    return q;
}

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

}  // namespace engine
