/*
 * Answers rays and points against the enabled colliders, which add themselves to one registry
 * shared by the 3-D and 2-D kinds. The casts in Physics and Physics2D walk that registry, filter
 * by kind, state and layer mask, and leave the geometry to each collider's own Raycast or
 * OverlapPoint. Hit distances are in world units along the ray, which relies on its direction
 * having unit length.
 */
#include "engine/scene/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/scene/Registry.h"

namespace engine {

void Collider::OnEnable() { Registry<Collider>::Get().Add(this); }
void Collider::OnDisable() { Registry<Collider>::Get().Remove(this); }

namespace {
// The ray in a transform's local space, with the scale of distances along it.
struct LocalRay {
  Vector3 origin, direction;
  float scale;  // world distance per local parameter unit
};
LocalRay ToLocal(const Transform* t, const Ray& ray) {
  // Transforming two points and subtracting cancels the translation, leaving the direction with
  // the transform's rotation and scale undone. Under a uniform scale of 2 a unit direction shrinks
  // to 0.5, so scale becomes 2 and a local distance of 3 means 6 in the world.
  Vector3 o = t->InverseTransformPoint(ray.origin);
  Vector3 d = t->InverseTransformPoint(ray.origin + ray.direction) - o;
  float len = d.magnitude();
  return {o, len > 0 ? d / len : d, len > 0 ? 1.0f / len : 0.0f};
}
bool Usable(const Collider* c, unsigned mask) {
  return c->isActiveAndEnabled() && ((mask >> (c->gameObject()->layer() & 31)) & 1u);
}
}  // namespace

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
  LocalRay lr = ToLocal(transform(), ray);
  // A scale of 0 marks a direction that vanished in local space, which cannot be cast.
  if (lr.scale == 0) return std::nullopt;
  Vector3 lo = center - size * 0.5f, hi = center + size * 0.5f;
  // Narrows the range of t in which the ray lies between both planes of each axis. For a unit box
  // at the origin and a ray from z = -3 along +z, x and y leave the range alone and z gives 2.5 to
  // 3.5, so the hit is at 2.5.
  float tmin = -1e30f, tmax = 1e30f;
  int axisHit = 0;
  float o[3] = {lr.origin.x, lr.origin.y, lr.origin.z}, d[3] = {lr.direction.x, lr.direction.y, lr.direction.z};
  float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
  for (int a = 0; a < 3; ++a) {
    // A ray parallel to this pair of planes never crosses them: it misses if it starts outside
    // them, otherwise the axis sets no limit.
    if (std::fabs(d[a]) < 1e-9f) {
      if (o[a] < l[a] || o[a] > h[a]) return std::nullopt;
      continue;
    }
    float t0 = (l[a] - o[a]) / d[a], t1 = (h[a] - o[a]) / d[a];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tmin) tmin = t0, axisHit = a;
    tmax = std::min(tmax, t1);
    if (tmin > tmax) return std::nullopt;
  }
  // A negative entry means the ray starts inside the box, so the exit is used; if that is negative
  // too, the whole box lies behind.
  float t = tmin >= 0 ? tmin : tmax;
  if (t < 0) return std::nullopt;
  float dist = t * lr.scale;
  if (dist > maxDistance) return std::nullopt;
  Vector3 n;
  (axisHit == 0 ? n.x : axisHit == 1 ? n.y : n.z) = d[axisHit] > 0 ? -1.0f : 1.0f;
  RaycastHit hit;
  hit.collider = const_cast<BoxCollider*>(this);
  hit.distance = dist;
  hit.point = ray.GetPoint(dist);
  hit.normal = transform()->TransformDirection(n).normalized();
  return hit;
}

std::optional<RaycastHit> SphereCollider::Raycast(const Ray& ray, float maxDistance) const {
  Vector3 s = transform()->lossyScale();
  // A sphere stays a sphere under uneven scale, taking the largest axis: radius 0.5 at scale (1,
  // 3, 2) gives 1.5.
  float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  Vector3 c = transform()->TransformPoint(center);
  Vector3 oc = ray.origin - c;
  float b = Vector3::Dot(oc, ray.direction);
  // The quadratic for a unit direction, with its factors of 2 cancelled. From z = -5 towards a
  // unit sphere at the origin, b = -5 and disc = 25 - 24 = 1, so the near root is 4.
  float disc = b * b - (oc.sqrMagnitude() - r * r);
  if (disc < 0) return std::nullopt;
  float sq = std::sqrt(disc);
  float t = -b - sq;
  // The near root lies behind an origin inside the sphere, so the far one is tried.
  if (t < 0) t = -b + sq;
  if (t < 0 || t > maxDistance) return std::nullopt;
  RaycastHit hit;
  hit.collider = const_cast<SphereCollider*>(this);
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = (hit.point - c).normalized();
  return hit;
}

std::optional<RaycastHit> Collider2D::Raycast(const Ray& ray, float maxDistance) const {
  float z = transform()->position().z;
  // A ray running along the plane has no single crossing point and would divide by almost zero.
  if (std::fabs(ray.direction.z) < 1e-9f) return std::nullopt;
  float t = (z - ray.origin.z) / ray.direction.z;
  if (t < 0 || t > maxDistance) return std::nullopt;
  Vector3 p = ray.GetPoint(t);
  if (!OverlapPoint({p.x, p.y})) return std::nullopt;
  RaycastHit hit;
  hit.collider = const_cast<Collider2D*>(this);
  hit.distance = t;
  hit.point = p;
  hit.normal = {0, 0, ray.direction.z > 0 ? -1.0f : 1.0f};
  return hit;
}

bool BoxCollider2D::OverlapPoint(Vector2 world) const {
  Vector3 l = transform()->InverseTransformPoint({world.x, world.y, transform()->position().z});
  return std::fabs(l.x - offset.x) <= size.x * 0.5f && std::fabs(l.y - offset.y) <= size.y * 0.5f;
}

bool CircleCollider2D::OverlapPoint(Vector2 world) const {
  Vector3 s = transform()->lossyScale();
  float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
  Vector3 c = transform()->TransformPoint({offset.x, offset.y, 0});
  return (Vector2(world.x - c.x, world.y - c.y)).sqrMagnitude() <= r * r;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, unsigned mask) {
  std::vector<RaycastHit> hits;
  for (Collider* c : Registry<Collider>::Get().items()) {
    if (c->Is2D() || !Usable(c, mask)) continue;
    if (auto h = c->Raycast(ray, maxDistance)) hits.push_back(*h);
  }
  // Hits at equal distance keep the order in which their colliders were enabled, which also
  // decides the one Raycast returns.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, unsigned mask) {
  auto hits = RaycastAll(ray, maxDistance, mask);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, unsigned mask) {
  auto& items = Registry<Collider>::Get().items();
  // Walks backwards so that the collider enabled last is found first.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    auto* c = dynamic_cast<Collider2D*>(*it);
    if (c && Usable(c, mask) && c->OverlapPoint(point)) return c;
  }
  return nullptr;
}

std::optional<RaycastHit> Physics2D::GetRayIntersection(const Ray& ray, float maxDistance, unsigned mask) {
  std::optional<RaycastHit> best;
  for (Collider* c : Registry<Collider>::Get().items()) {
    if (!c->Is2D() || !Usable(c, mask)) continue;
    // The strict comparison leaves a tie with the collider enabled earlier.
    if (auto h = c->Raycast(ray, maxDistance); h && (!best || h->distance < best->distance)) best = h;
  }
  return best;
}

}  // namespace engine
