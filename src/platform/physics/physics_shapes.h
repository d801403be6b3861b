#pragma once
// Exact shape tests shared by the physics world and anything that must agree with it to the last bit.
// Inline on purpose: they run in the innermost query loops.
#include <cmath>
#include <cstdint>

#include "platform/engine/math.h"

namespace engine {

enum class ShapeKind : uint8_t { Sphere = 0, Box = 1 };

// A collider shape in world space. A sphere keeps its radius in half.x; a box keeps its half-extents
// and its local axes (the columns of its rotation) so tests never touch a quaternion.
struct ShapeData {
    Vec3 centre;
    Vec3 half;
    Vec3 axisX{1, 0, 0}, axisY{0, 1, 0}, axisZ{0, 0, 1};
    ShapeKind kind = ShapeKind::Sphere;
};

// Negative or NaN sizes become 0: the caller repairs its own data.
inline float NonNegative(float v) { return v > 0 ? v : 0.0f; }

inline ShapeData MakeSphereShape(Vec3 centre, float radius) {
    ShapeData s;
    s.centre = centre;
    s.half = {NonNegative(radius), 0, 0};
    s.kind = ShapeKind::Sphere;
    return s;
}

inline ShapeData MakeBoxShape(Vec3 centre, Vec3 half, Quat rot) {
    Quat q = rot.Normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    ShapeData s;
    s.centre = centre;
    s.half = {NonNegative(half.x), NonNegative(half.y), NonNegative(half.z)};
    s.axisX = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
    s.axisY = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
    s.axisZ = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
    s.kind = ShapeKind::Box;
    return s;
}

// World-space bounds, slightly padded so that rounding never puts a surface point outside them.
inline Aabb ShapeBounds(const ShapeData& s) {
    Vec3 e;
    if (s.kind == ShapeKind::Sphere) {
        e = {s.half.x, s.half.x, s.half.x};
    } else {
        for (int i = 0; i < 3; ++i) {
            e[i] = std::fabs(s.axisX[i]) * s.half.x + std::fabs(s.axisY[i]) * s.half.y +
                   std::fabs(s.axisZ[i]) * s.half.z;
        }
    }
    for (int i = 0; i < 3; ++i) {
        e[i] += 1e-6f * (std::fabs(s.centre[i]) + e[i]) + 1e-6f;
    }
    return {s.centre - e, s.centre + e};
}

// Unit vector along dir, scaled first so huge or tiny vectors normalise without overflow. False for
// a zero or non-finite direction.
inline bool UnitDirection(Vec3 dir, Vec3& out) {
    float m = std::fmax(std::fabs(dir.x), std::fmax(std::fabs(dir.y), std::fabs(dir.z)));
    if (!(m > 0) || !std::isfinite(m)) {
        return false;
    }
    Vec3 d = dir / m;
    out = d / d.Length();
    return true;
}

// Centre of a query sphere in the box's own frame.
inline Vec3 ToBoxSpace(const ShapeData& s, Vec3 p) {
    Vec3 v = p - s.centre;
    return {Dot(v, s.axisX), Dot(v, s.axisY), Dot(v, s.axisZ)};
}

// Touching counts as overlapping.
inline bool ShapeOverlapsSphere(const ShapeData& s, Vec3 c, float r) {
    if (s.kind == ShapeKind::Sphere) {
        float rr = s.half.x + r;
        return (c - s.centre).SqrLength() <= rr * rr;
    }
    Vec3 p = ToBoxSpace(s, c);
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
        float excess = std::fabs(p[i]) - s.half[i];
        if (excess > 0) {
            d2 += excess * excess;
        }
    }
    return d2 <= r * r;
}

// Nearest entry of the ray o + d*t (d of unit length) with t in [0, maxT]. A ray that starts inside
// (or on) the shape hits at t = 0 with the normal -d, since no surface was crossed. Otherwise the
// normal is the outward normal of the surface entered.
inline bool RaycastShape(const ShapeData& s, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) {
    if (s.kind == ShapeKind::Sphere) {
        float r = s.half.x;
        Vec3 m = o - s.centre;
        float b = Dot(m, d);
        float c = m.SqrLength() - r * r;
        if (c <= 0) {
            t = 0;
            normal = -d;
            return true;
        }
        if (b > 0) {
            return false;
        }
        // Distance to the chord from the perpendicular foot keeps grazing rays accurate far away.
        Vec3 l = m - d * b;
        float disc = r * r - l.SqrLength();
        if (disc < 0) {
            return false;
        }
        float hit = -b - std::sqrt(disc);
        if (hit < 0) {
            hit = 0;
        }
        if (!(hit <= maxT)) {
            return false;
        }
        t = hit;
        Vec3 n = o + d * hit - s.centre;
        normal = r > 0 ? n.Normalized() : -d;
        if (normal.SqrLength() == 0) {
            normal = -d;
        }
        return true;
    }
    Vec3 lo = ToBoxSpace(s, o);
    Vec3 ld{Dot(d, s.axisX), Dot(d, s.axisY), Dot(d, s.axisZ)};
    float tMin = 0, tMax = maxT;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        float h = s.half[i];
        if (std::fabs(ld[i]) < 1e-30f) {
            // Parallel to this slab: inside it (touching included) or never.
            if (std::fabs(lo[i]) > h) {
                return false;
            }
            continue;
        }
        float inv = 1.0f / ld[i];
        float t1 = (-h - lo[i]) * inv;
        float t2 = (h - lo[i]) * inv;
        float faceSign = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            faceSign = 1.0f;
        }
        if (t1 > tMin) {
            tMin = t1;
            axis = i;
            sign = faceSign;
        }
        if (t2 < tMax) {
            tMax = t2;
        }
        if (tMin > tMax) {
            return false;
        }
    }
    t = tMin;
    if (axis < 0) {
        normal = -d;
    } else {
        const Vec3& a = axis == 0 ? s.axisX : (axis == 1 ? s.axisY : s.axisZ);
        normal = a * sign;
    }
    return true;
}

} // namespace engine
