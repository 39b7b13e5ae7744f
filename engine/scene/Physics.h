#pragma once
// Colliders and ray casts for touching the scene. 3-D colliders (box, sphere) answer rays in their
// transform's space; 2-D colliders (box, circle) lie in the plane z = their transform's z and answer a ray
// where it crosses that plane, or a point. Casts skip inactive and disabled colliders and honour layer masks.
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/scene/Camera.h"

namespace engine {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  // The nearest hit of `ray` within `maxDistance`.
  virtual std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const = 0;
  virtual bool Is2D() const { return false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size = Vector3::one();
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;
};

class SphereCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;
};

class Collider2D : public Collider {
 public:
  Vector2 offset;
  bool Is2D() const override { return true; }
  virtual bool OverlapPoint(Vector2 world) const = 0;
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;
};

class BoxCollider2D : public Collider2D {
 public:
  Vector2 size = Vector2::one();
  bool OverlapPoint(Vector2 world) const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  bool OverlapPoint(Vector2 world) const override;
};

namespace Physics {
constexpr unsigned AllLayers = 0xFFFFFFFFu;
// The nearest 3-D collider hit.
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e30f, unsigned layerMask = AllLayers);
// Every 3-D hit, nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e30f, unsigned layerMask = AllLayers);
}  // namespace Physics

namespace Physics2D {
// The 2-D collider under a world point (the one enabled last when several overlap).
Collider2D* OverlapPoint(Vector2 point, unsigned layerMask = Physics::AllLayers);
// The 2-D collider a ray meets first (nearest crossing of its plane).
std::optional<RaycastHit> GetRayIntersection(const Ray& ray, float maxDistance = 1e30f,
                                             unsigned layerMask = Physics::AllLayers);
}  // namespace Physics2D

}  // namespace engine
