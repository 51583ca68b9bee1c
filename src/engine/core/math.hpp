#pragma once
// Vectors, quaternions and matrices in the engine's conventions of space.
//
// Left-handed: x right, y up, z forward; one unit is a metre. Euler angles are degrees, applied about Z, then X,
// then Y, and read back in [0, 360). Interpolation clamps its factor; rounding takes halves to even; normalising
// or projecting on a (near) zero vector gives zero.

#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
/// Below this length a vector counts as zero for normalising and projecting.
inline constexpr float kZeroLength = 1e-5f;

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SquaredLength() const { return x * x + y * y + z * z; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    /// Degrees, applied about Z, then X, then Y.
    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    /// Looks along `forward` with `up` as near to up as it can be; identity for a zero forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    /// Each angle in [0, 360).
    Vector3 EulerAngles() const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const;

    Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    Vector3 operator*(Vector3 v) const {
        const Vector3 t{2 * (y * v.z - z * v.y), 2 * (z * v.x - x * v.z), 2 * (x * v.y - y * v.x)};
        return {v.x + w * t.x + y * t.z - z * t.y, v.y + w * t.y + z * t.x - x * t.z,
                v.z + w * t.z + x * t.y - y * t.x};
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

/// Column-major 4x4 matrix; `m[column * 4 + row]`.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// Left-handed perspective with depth in [-1, 1]; `fovY` in degrees.
    static Matrix4 Perspective(float fovY, float aspect, float near, float far);
    Matrix4 operator*(const Matrix4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4 Inverse() const;
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  ///< unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

struct Bounds {
    Vector3 center;
    Vector3 extents;  ///< half the size
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
};

/// The box, along the axes, around `b` carried by `m`.
Bounds TransformBounds(const Matrix4& m, const Bounds& b);

// Scalars

inline constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
float MoveTowards(float current, float target, float maxDelta);
/// `t` wrapped into [0, length).
float Repeat(float t, float length);
/// Goes from 0 up to `length` and back down as `t` grows.
float PingPong(float t, float length);
/// The shortest signed difference from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
/// Halves go to the even neighbour.
int RoundToInt(float v);
float Round(float v);
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
/// |a - b| < max(1e-6 * max(|a|, |b|), 8 * the smallest positive float).
bool Approximately(float a, float b);

// Vectors

inline constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
Vector3 Normalize(Vector3 v);
Vector2 Normalize(Vector2 v);
Vector3 Lerp(Vector3 a, Vector3 b, float t);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
Vector3 Project(Vector3 v, Vector3 onNormal);
/// Unsigned angle in degrees.
float Angle(Vector3 from, Vector3 to);
/// Turns `a` towards `b` along the arc between their directions while its length goes linearly; `t` clamped.
Vector3 Slerp(Vector3 a, Vector3 b, float t);
Color Lerp(Color a, Color b, float t);

// Rotations

inline constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
/// Normalised component-wise interpolation along the shorter arc; `t` clamped.
Quaternion Lerp(Quaternion a, Quaternion b, float t);
Quaternion Slerp(Quaternion a, Quaternion b, float t);
/// Angle in degrees between two rotations.
float Angle(Quaternion a, Quaternion b);

}  // namespace engine
