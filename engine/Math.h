/*
 * Builds up in layers: scalar helpers first, then vectors, quaternions, colours and rectangles
 * that use them. Everything is a plain value, so operations return new values and only the
 * compound assignments change their object. Float types compare with a tolerance, while Vector2Int
 * compares exactly and is the one type given a hash at the end. Interpolation clamps t to 0..1
 * unless the name says Unclamped. Rotations assume unit quaternions and are not renormalised after
 * a product.
 */
#pragma once
// Small value types for positions, rotations, colours and rectangles, shared by every layer.
// Float maths with the tolerances the game code expects (equality within 1e-5).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Far too small to serve as a tolerance: added to 1 it is lost in rounding. Use Approximately to
// compare floats.
inline constexpr float Epsilon = 1.17549435e-38f;
// NaN fails both tests and comes back unchanged. The lower bound is tested first, so with lo above
// hi a value below lo gives lo.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of a division by zero. The ends may run downwards: from 20 to 10, the
// value 15 gives -5 / -10 = 0.5.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger value, about 0.001 near 1000, but never falls below 1e-6,
  // so values close to zero can still match.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// Wraps an angle difference into [-180, 180] degrees.
inline float DeltaAngle(float current, float target) {
  // fmod keeps the sign and leaves a result within one turn, so a single correction is enough.
  // From 350 to 10 the difference is -340, which becomes 20, the short way round.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}
inline float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself avoids overshoot and leaves no rounding residue, so callers can
  // test for arrival. A negative maxDelta moves away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
inline int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
// Rounds down for negatives too: -0.5 gives -1, where a plain cast would give 0.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// Uses floor rather than fmod so that negatives wrap upwards: t = -1 with length 3 gives -1 + 3 =
// 2. The clamp catches rounding at the ends. The length must be above zero because it divides.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // Folds a double-length cycle back on itself. With length 3, t = 4 stays 4 within the cycle of 6
  // and gives 3 - |4 - 3| = 2, already on the way back.
  return length - std::fabs(t - length);
}
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Tolerant equality is not transitive, so this type does not suit use as a hash key; Vector2Int
  // does.
  bool operator==(Vector2 o) const { return std::fabs(x - o.x) < 1e-5f && std::fabs(y - o.y) < 1e-5f; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  float sqrMagnitude() const { return x * x + y * y; }
  // Vectors no longer than 1e-5 give zero, which avoids dividing by zero. Callers cannot assume a
  // result of length 1.
  Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : zero(); }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // Signed angle in degrees from a to b, counter-clockwise positive.
  static float SignedAngle(Vector2 a, Vector2 b) {
    // The cross and dot products carry the same length factor, so neither vector needs
    // normalising. From right to up this is atan2(1, 0), or 90 degrees.
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * Mathf::Rad2Deg;
  }
};
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Implicit, so a Vector2 can be passed wherever a Vector3 is taken, with z = 0. The way back
  // drops z and so must be written out.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  explicit operator Vector2() const { return {x, y}; }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(Vector3 o) const {
    return std::fabs(x - o.x) < 1e-5f && std::fabs(y - o.y) < 1e-5f && std::fabs(z - o.z) < 1e-5f;
  }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : zero(); }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    // Order matters, since swapping the arguments flips the sign. Here right cross up gives
    // forward.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // The zero test matters when maxDelta is negative: the first test then fails even at the
    // target, and d / m would divide by zero.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector2Int {
  int x = 0, y = 0;
  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
  static constexpr Vector2Int zero() { return {0, 0}; }
  static constexpr Vector2Int one() { return {1, 1}; }
  static constexpr Vector2Int up() { return {0, 1}; }
  static constexpr Vector2Int down() { return {0, -1}; }
  static constexpr Vector2Int left() { return {-1, 0}; }
  static constexpr Vector2Int right() { return {1, 0}; }
  constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2Int operator-() const { return {-x, -y}; }
  constexpr Vector2Int operator*(int s) const { return {x * s, y * s}; }
  Vector2Int& operator+=(Vector2Int o) { x += o.x; y += o.y; return *this; }
  Vector2Int& operator-=(Vector2Int o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vector2Int&) const = default;
  // Orders by x, then y, so (1, 9) comes before (2, 0).
  constexpr auto operator<=>(const Vector2Int&) const = default;
  explicit operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  float magnitude() const { return std::sqrt(static_cast<float>(x * x + y * y)); }
  // Computed in int, so the sum of squares must fit one: (32767, 32767) does, (32768, 32768) does
  // not.
  int sqrMagnitude() const { return x * x + y * y; }
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// Rotation as a unit quaternion. Euler angles are degrees applied Z, then X, then Y.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // In a * b the right-hand rotation is applied first. Swapping the factors generally gives
  // another rotation.
  Quaternion operator*(Quaternion q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Rotates v with two cross products instead of building a matrix; correct only for a unit
  // quaternion. A 90 degree turn about up takes forward to right: t * w adds (1, 0, 0) and the
  // last term adds (0, 0, -1).
  Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // The absolute value makes q and -q equal, as both describe the same rotation. The margin treats
  // rotations within about 0.16 degrees of each other as equal.
  bool operator==(Quaternion q) const { return std::fabs(Dot(*this, q)) > 1.0f - 1e-6f; }
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Negating the vector part inverts a unit quaternion only; there is no division by the squared
  // length.
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  static Quaternion Inverse(Quaternion q) { return q.Inverse(); }
  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion stores half the angle: 90 degrees about up gives roughly (0, 0.707, 0, 0.707).
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  static Quaternion Euler(float ex, float ey, float ez) {
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Degrees in [0, 360) per axis, the inverse of Euler.
  Vector3 eulerAngles() const {
    float sinx = 2.0f * (w * x - y * z);
    float ex, ey, ez;
    if (std::fabs(sinx) >= 0.99999f) {
      ex = std::copysign(90.0f, sinx);
      ey = std::atan2(2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * Mathf::Rad2Deg * -1.0f;
      ez = 0.0f;
      if (sinx < 0) ey = -ey;
    } else {
      // asin yields only -90 to 90, so other X angles come back as a different triple for the same
      // rotation: Euler(120, 0, 0) reads as about (60, 180, 180).
      ex = std::asin(sinx) * Mathf::Rad2Deg;
      ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * Mathf::Rad2Deg;
      ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * Mathf::Rad2Deg;
    }
    // fmod keeps the sign, so negatives need the extra turn: -30 becomes 330.
    auto wrap = [](float a) { a = std::fmod(a, 360.0f); return a < 0 ? a + 360.0f : a; };
    return {wrap(ex), wrap(ey), wrap(ez)};
  }
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation, and flipping b here makes the blend take the shorter arc.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Below about 3.6 degrees apart, sin(th) is close to zero and the division further down would
    // lose precision. A straight blend, scaled back to unit length, is close enough there.
    if (d > 0.9995f) {
      Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
      float m = std::sqrt(Dot(r, r));
      return {r.x / m, r.y / m, r.z / m, r.w / m};
    }
    float th = std::acos(d);
    float sa = std::sin((1 - t) * th) / std::sin(th), sb = std::sin(t * th) / std::sin(th);
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
  }
  static float Angle(Quaternion a, Quaternion b) {
    // Rounding can push the dot product slightly above 1, where acos returns NaN, hence the min.
    // The dot is the cosine of half the angle, so the result is doubled.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
  }
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  bool operator==(Color o) const {
    // Finer than one 8-bit step (1/255, about 0.0039), so colours made from different bytes stay
    // different.
    return std::fabs(r - o.r) < 1e-4f && std::fabs(g - o.g) < 1e-4f && std::fabs(b - o.b) < 1e-4f &&
           std::fabs(a - o.a) < 1e-4f;
  }
  // Multiplies alpha as well, so tinting with a half-transparent colour also halves the opacity.
  Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // From 8-bit channels.
  static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // The low edges are inside and the high edges outside, so a point on the border of two adjoining
  // rectangles belongs to one only. A rectangle with no width or height contains nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool Overlaps(const Rect& o) const {
    // Strict comparisons: rectangles that merely touch do not overlap. A zero-size rectangle
    // strictly inside another does count, although Contains finds no point in it.
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  bool operator==(const Rect& o) const {
    return position() == o.position() && size() == o.size();
  }
};

}  // namespace engine

template <>
struct std::hash<engine::Vector2Int> {
  std::size_t operator()(const engine::Vector2Int& v) const noexcept {
    // Packs x into the high 32 bits and y into the low ones, so different vectors give different
    // packed values. The unsigned cast keeps a negative y from sign-extending over x: -1 fills
    // just the low half.
    return std::hash<long long>()((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned>(v.y));
  }
};
