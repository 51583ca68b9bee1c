/*
 * Does the engine's rotation, matrix and interpolation arithmetic, in a left-handed space with
 * angles given in degrees and turned to radians inside. Normalize gives exactly zero for a vector
 * too short to have a direction, and the quaternion builders test for that zero and fall back to
 * no rotation. Matrix products, inverses and projections go through glm, while the rest is worked
 * out here. The functions keep no state between calls.
 */
#include "engine/core/math.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

namespace engine {
namespace {

// Both sides store columns first, element (row, c) at m[c * 4 + row], so this copies without
// transposing.
glm::mat4 ToGlm(const Matrix4& a) {
    glm::mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r[c][row] = a.m[c * 4 + row];
    return r;
}

Matrix4 FromGlm(const glm::mat4& a) {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[c * 4 + row] = a[c][row];
    return r;
}

// Brings an angle into [0, 360), never returning 360 itself after rounding.
float WrapDegrees(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -90 becomes 270 here; a tiny negative angle can round up to 360
    // itself, which the next line catches.
    if (r < 0) r += 360.0f;
    if (r >= 360.0f || r == 0.0f) r = 0.0f;  // also turns -0 into 0
    return r;
}

}  // namespace

Quaternion Quaternion::Euler(Vector3 d) {
    const float hx = d.x * kDegToRad * 0.5f, hy = d.y * kDegToRad * 0.5f, hz = d.z * kDegToRad * 0.5f;
    const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;  // Z first, then X, then Y
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = Normalize(axis);
    // Without this a zero axis would give {0, 0, 0, cos(h)}, which is not a unit quaternion.
    if (n == Vector3::Zero()) return Identity();
    const float h = degrees * kDegToRad * 0.5f;
    const float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = Normalize(forward);
    if (f == Vector3::Zero()) return Identity();
    Vector3 r = Normalize(Cross(up, f));
    // With `up` along the view there is no sideways direction, so another up is taken; looking
    // straight up or down, it keeps right on +x.
    if (r == Vector3::Zero()) r = Normalize(Cross(f.y > 0 ? Vector3::Back() : Vector3::Forward(), f));
    const Vector3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f, turned into a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch makes s four times the component it finds first, and picks one of at least about
    // a half, so the divisions stay far from zero. No rotation has trace 3, giving s = 4 and w =
    // 1.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = Normalize(from), b = Normalize(to);
    if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
    const float d = Dot(a, b);
    // Opposite directions leave both the cross product and 1 + d near zero, so no axis comes from
    // them. Any half turn about a perpendicular will do; Up steps in when `a` lies along Right.
    if (d < -0.999999f) {
        Vector3 axis = Cross(Vector3::Right(), a);
        if (axis.SquaredLength() < 1e-12f) axis = Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Cross(a, b);
    // The cross product has length sin and w is 1 + cos, whose ratio is the tangent of half the
    // angle, so normalizing is enough. At 90 degrees both are 1 and become 0.707.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Vector3 Quaternion::EulerAngles() const {
    // Elements of the rotation matrix R = Ry * Rx * Rz that the three angles come from.
    const float m02 = 2 * (x * z + w * y);
    const float m22 = 1 - 2 * (x * x + y * y);
    const float m12 = 2 * (y * z - w * x);
    const float m10 = 2 * (x * y + w * z);
    const float m11 = 1 - 2 * (x * x + z * z);
    // Rounding can push the sine just past 1, where asin would give NaN.
    const float sx = Clamp(-m12, -1.0f, 1.0f);
    float ax, ay, az;
    if (std::fabs(sx) < 0.9999999f) {
        ax = std::asin(sx);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {  // looking straight up or down: the roll folds into the yaw
        // Here m02 and m22 are both close to zero and their atan2 would be noise; with roll set to
        // 0, the yaw can be read from m20 and m00.
        const float m00 = 1 - 2 * (y * y + z * z);
        const float m20 = 2 * (x * z - w * y);
        ax = sx > 0 ? kPi / 2 : -kPi / 2;
        ay = std::atan2(-m20, m00);
        az = 0;
    }
    return {WrapDegrees(ax * kRadToDeg), WrapDegrees(ay * kRadToDeg), WrapDegrees(az * kRadToDeg)};
}

Quaternion Quaternion::Normalized() const {
    const float len = std::sqrt(Dot(*this, *this));
    if (len < kZeroLength) return Identity();
    return {x / len, y / len, z / len, w / len};
}

// Scales, then rotates, then moves: the first three columns are the rotated axes, each times its
// own scale, and the last is the position. The formulas hold only for a unit `q`.
Matrix4 Matrix4::TRS(Vector3 p, Quaternion q, Vector3 s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4 r;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = 2 * (xy + wz) * s.x;
    r.m[2] = 2 * (xz - wy) * s.x;
    r.m[3] = 0;
    r.m[4] = 2 * (xy - wz) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = 2 * (yz + wx) * s.y;
    r.m[7] = 0;
    r.m[8] = 2 * (xz + wy) * s.z;
    r.m[9] = 2 * (yz - wx) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = p.x;
    r.m[13] = p.y;
    r.m[14] = p.z;
    r.m[15] = 1;
    return r;
}

// Looks along +z and maps depth to [-1, 1] from the near plane to the far one.
Matrix4 Matrix4::Perspective(float fovY, float aspect, float near, float far) {
    return FromGlm(glm::perspectiveLH_NO(fovY * kDegToRad, aspect, near, far));
}

Matrix4 Matrix4::operator*(const Matrix4& o) const { return FromGlm(ToGlm(*this) * ToGlm(o)); }

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Only a projective matrix changes w; a point with w = 0 comes back undivided.
    return w != 0 && w != 1 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

// Leaves out the translation column, so directions and offsets turn and scale but do not move.
Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4 Matrix4::Inverse() const { return FromGlm(glm::inverse(ToGlm(*this))); }

// For an affine matrix, gives the axis-aligned box around the transformed one. Absolute values add
// up each axis's reach whatever its sign: a cube of extents 1 turned 45 degrees about y gets x and
// z extents of 1.414.
Bounds TransformBounds(const Matrix4& m, const Bounds& b) {
    const Vector3 e = b.extents;
    Vector3 extents;
    for (int row = 0; row < 3; ++row)
        extents[row] = std::abs(m.m[row]) * e.x + std::abs(m.m[4 + row]) * e.y + std::abs(m.m[8 + row]) * e.z;
    return {m.MultiplyPoint(b.center), extents};
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returns the target itself, so repeated steps land on it exactly: from 9 towards 10 by 3
    // gives 10, not 12.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// floor rather than truncation makes negatives wrap upwards: Repeat(-1, 3) is 2. The clamp holds
// rounding errors within the range.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Runs up and back over twice the length: PingPong(5, 3) has r = 5 and gives 3 - 2 = 1.
float PingPong(float t, float length) {
    const float r = Repeat(t, length * 2);
    return length - std::fabs(r - length);
}

// The shorter way round, signed: 350 to 10 is 20, and 10 to 350 wraps to 340, then becomes -20. A
// half turn stays +180.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundToInt(float v) { return static_cast<int>(Round(v)); }

float Round(float v) {
    // nearbyint follows the rounding mode; the engine never changes it from round-to-nearest-even.
    return std::nearbyint(v);
}

bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 at 1000. The tiny floor keeps it above
    // zero, or two zeros would fail the strict comparison below.
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::denorm_min());
    return std::fabs(a - b) < tolerance;
}

Vector3 Normalize(Vector3 v) {
    const float len = v.Length();
    return len > kZeroLength ? v / len : Vector3::Zero();
}

Vector2 Normalize(Vector2 v) {
    const float len = v.Length();
    return len > kZeroLength ? v / len : Vector2{};
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    const Vector3 d = target - current;
    const float len = d.Length();
    // The zero test matters for a negative `maxDistance`, which would otherwise let a zero length
    // through to the division.
    if (len <= maxDistance || len == 0) return target;
    return current + d / len * maxDistance;
}

Vector3 Project(Vector3 v, Vector3 onNormal) {
    const float sq = onNormal.SquaredLength();
    if (sq < kZeroLength * kZeroLength) return Vector3::Zero();
    // Dividing by the squared length means `onNormal` need not be a unit vector: (3, 4, 0) onto
    // (2, 0, 0) is 6 / 4 of it, (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

float Angle(Vector3 from, Vector3 to) {
    const float denom = std::sqrt(from.SquaredLength() * to.SquaredLength());
    if (denom < 1e-15f) return 0;
    return std::acos(Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRadToDeg;
}

Color Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Vector3 Slerp(Vector3 a, Vector3 b, float t) {
    t = Clamp01(t);
    if (t == 0) return a;
    if (t == 1) return b;
    const float la = a.Length(), lb = b.Length();
    if (la < kZeroLength || lb < kZeroLength) return Lerp(a, b, t);
    const Vector3 da = a / la, db = b / lb;
    // Length and direction are blended apart, so the result does not shrink midway as a straight
    // blend would.
    const float length = la + (lb - la) * t;
    const float d = Clamp(Dot(da, db), -1.0f, 1.0f);
    // Nearly parallel directions leave too little of db - da * d to normalize well, and a straight
    // blend is as good there.
    if (d > 0.9995f) return Normalize(Lerp(da, db, t)) * length;
    const float theta = std::acos(d);
    // Opposite directions have no one arc between them: turn through a direction square to `a`.
    const Vector3 side = d < -0.9995f ? Normalize(Cross(da, std::fabs(da.x) < 0.9f ? Vector3::Right() : Vector3::Up()))
                                      : Normalize(db - da * d);
    return (da * std::cos(t * theta) + side * std::sin(t * theta)) * length;
}

Quaternion Lerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    // q and -q are the same rotation, so flipping the sign on a negative dot product takes the
    // shorter way.
    const float v = Dot(a, b) < 0 ? -t : t;
    return Quaternion{a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v}.Normalized();
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(theta) nears zero here and the weights below would divide by it.
    if (d > 0.9995f) return Lerp(a, b, t);
    const float theta = std::acos(d);
    const float sa = std::sin((1 - t) * theta) / std::sin(theta);
    const float sb = std::sin(t * theta) / std::sin(theta);
    return Quaternion{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}.Normalized();
}

float Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, and the limit keeps acos in range.
    const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // One rounding step below 1 would already read as about 0.04 degrees, so near matches count as
    // 0. The dot product gives half the angle, hence the doubling.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

}  // namespace engine
