/*
 * Supplies the small value types for placement, rotation, colour and boxes, with the functions
 * that combine them. Rotations are quaternions: Euler() and LookRotation() build them, multiplying
 * applies them to vectors or chains them, and EulerAngles() and Yaw() turn them back into degrees.
 * Rotating and inverting assume unit length, which Normalized() restores. Near-zero lengths yield
 * a fixed fallback instead of a division by almost nothing.
 */
#pragma once
// Vector and rotation maths of the engine: left-handed, y up, angles in degrees at the API surface.
#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;
    // Any index other than 0 and 1 selects z.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    // A vector too short to have a direction becomes zero; LookRotation() tests for exactly that
    // result.
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-12f ? *this / l : Vec3{};
    }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
// t is not clamped: 0 gives a, 1 gives b, and 1.5 goes half the distance beyond b.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec3 Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
inline Vec3 Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
// Moves `from` towards `to` by at most `maxStep`, never overshooting.
inline Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float l = d.Length();
    // Returning the target itself makes repeated steps arrive exactly: from x = 0 to 10 with a
    // step of 3 they give 3, 6, 9, 10. The second test prevents a division by almost zero when
    // maxStep is negative.
    if (l <= maxStep || l < 1e-12f) {
        return to;
    }
    return from + d / l * maxStep;
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    constexpr bool operator==(const Quat&) const = default;

    // The right-hand rotation acts first: (a * b) * v equals a * (b * v). Swapping the operands
    // generally gives another rotation.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates by two cross products without building a matrix, which holds only for a unit
    // quaternion. For 90 degrees about y, u = (0, 0.707, 0) and w = 0.707; forward (0, 0, 1) gives
    // t = (1.414, 0, 0), then (0, 0, 1) + (1, 0, 0) + (0, 0, -1) = (1, 0, 0), which is right.
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    // Negating the vector part inverts a unit quaternion only; at any other length the result is
    // off by a scale factor.
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-12f ? Quat{x / l, y / l, z / l, w / l} : Identity();
    }
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.Normalized();
        // A quaternion holds half the angle, so 90 degrees gives h = 45 degrees and both sine and
        // cosine 0.707.
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Rotation by z, then x, then y degrees.
    static Quat Euler(float ex, float ey, float ez) {
        return AngleAxis(ey, Vec3::Up()) * AngleAxis(ex, Vec3::Right()) * AngleAxis(ez, Vec3::Forward());
    }
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    // Rotation whose forward (+z) points along `forward`, with `up` kept as upright as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    Vec3 EulerAngles() const;
    // Yaw in degrees [0, 360) of the rotated forward axis, measured clockwise from +z seen from above.
    float Yaw() const;
};

// Builds three perpendicular unit axes from the inputs and converts them, as a rotation matrix, to
// a quaternion.
inline Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < 1e-12f) {
        return Identity();
    }
    Vec3 r = Cross(up, f);
    // The cross product vanishes when up is parallel to the view direction. Looking straight up
    // with the default up, +z stands in and gives r = (-1, 0, 0) and u = (0, 0, 1).
    if (r.SqrLength() < 1e-12f) {
        r = Cross(Vec3{0, 0, 1}, f);
        // Still zero when the view direction lies along z as well, as with forward and up both +z;
        // x is then perpendicular for certain.
        if (r.SqrLength() < 1e-12f) {
            r = Vec3{1, 0, 0};
        }
    }
    r = r.Normalized();
    // f and r are perpendicular and of unit length, so u needs no normalizing.
    Vec3 u = Cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // In each branch s is four times the component that is then set to 0.25 * s, and the others
    // are divided by it. Choosing by trace and largest diagonal keeps s well away from zero.
    // Looking along -z gives the diagonal -1, 1, -1 and trace -1, so the y branch runs with s = 4
    // and yields (0, 1, 0, 0), a half turn about y.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

inline float Quat::Yaw() const {
    Vec3 f = (*this) * Vec3::Forward();
    // Passing x before z puts zero at +z and 90 at +x. Facing -x gives -90, which becomes 270
    // below.
    float deg = std::atan2(f.x, f.z) * kRad2Deg;
    if (deg < 0) {
        deg += 360.0f;
    }
    return deg;
}

inline Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): y * x * z order.
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push the value slightly past 1, where asin would return NaN.
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    float ex = std::asin(sinx);
    float ey, ez;
    // Near a pitch of 90 degrees either way, yaw and roll turn about the same axis and only their
    // combination can be recovered. From about 89.2 degrees on, yaw takes it all and roll is
    // reported as 0.
    if (std::fabs(sinx) < 0.9999f) {
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    } else {
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    }
    // Angles come back from 0 up to 360, so a pitch of -30 reads as 330; compare angles with that
    // in mind.
    auto wrap = [](float r) {
        float d = r * kRad2Deg;
        return d < 0 ? d + 360.0f : d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// An axis-aligned box by its corners.
struct Aabb {
    Vec3 min, max;
    // The comparisons include equality, so boxes that merely touch overlap: one ending at x = 1
    // meets one starting there.
    constexpr bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

} // namespace engine
