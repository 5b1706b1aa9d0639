#pragma once
// Small shared pieces of the battle: positions in the battlefield's space (the space of the
// node "Map"), the side and kind codes every battle object carries, and a reference to a
// battle object that notices when the object is gone.
#include <cmath>
#include <cstdint>

namespace qy {

struct Vec3 {
  float x = 0.f, y = 0.f, z = 0.f;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
  friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  // The unit vector; the zero vector stays zero.
  Vec3 normalized() const {
    const float l = length();
    return l > 1e-6f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
};

inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

// `v` turned about the screen-depth axis by `degrees`, counter-clockwise.
inline Vec3 rotateZ(Vec3 v, float degrees) {
  const float r = degrees * 3.14159265f / 180.f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Moves `from` towards `to` by at most `step`; true when it arrived.
inline bool moveTowards(Vec3& from, Vec3 to, float step) {
  const Vec3 d = to - from;
  const float l = d.length();
  if (l <= step || l < 1e-6f) {
    from = to;
    return true;
  }
  from = from + d * (step / l);
  return false;
}

namespace Team {
inline constexpr int32_t Player = 1;
inline constexpr int32_t Monster = 2;
}  // namespace Team

namespace ObjectType {
inline constexpr int32_t Actor = 1;
inline constexpr int32_t Projectile = 2;
inline constexpr int32_t Weapon = 3;
inline constexpr int32_t AreaSkill = 4;
}  // namespace ObjectType

// A reference to a recycled object: the object's storage lives as long as the battle, and
// its element id changes whenever it is reused, so a reference to an object that went away
// (and perhaps came back as another) reads as none.
template <class T>
struct ObjectRef {
  T* ptr = nullptr;
  int64_t id = 0;
  ObjectRef() = default;
  ObjectRef(T* p) : ptr(p), id(p ? p->id : 0) {}  // NOLINT: plain assignment from a pointer
  T* get() const { return ptr && ptr->id == id ? ptr : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  void reset() {
    ptr = nullptr;
    id = 0;
  }
};

}  // namespace qy
