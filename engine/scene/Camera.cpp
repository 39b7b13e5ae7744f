/*
 * Moves points between world and screen in two hops, with viewport coordinates in the middle: the
 * projection sits in the two world/viewport functions, and the camera's rectangle enters through
 * pixelRect. The screen size is read anew on each call, so no result is cached across a resize.
 * Picking rays are built from the same inverse functions, so they agree with where points are
 * drawn. Cameras enter a registry when enabled, and the lookups walk that list.
 */
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Screen.h"

namespace engine {

void Camera::OnEnable() { Registry<Camera>::Get().Add(this); }
void Camera::OnDisable() { Registry<Camera>::Get().Remove(this); }

Camera* Camera::main() {
  for (Camera* c : Registry<Camera>::Get().items())
    if (c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Registry<Camera>::Get().items())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // The sort must be stable to keep registry order among cameras of equal depth.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return Rect(rect.x * w, rect.y * h, rect.width * w, rect.height * h);
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }
float Camera::aspect() const {
  Rect r = pixelRect();
  // A rectangle of no height gives 1 here, not a division by zero.
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::ToView(Vector3 world) const {
  // Scale is ignored: cameras are placed, not stretched.
  return transform()->rotation().Inverse() * (world - transform()->position());
}
Vector3 Camera::FromView(Vector3 view) const { return transform()->position() + transform()->rotation() * view; }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 v = ToView(world);
  // Half the view height at the point's own depth. With a 60 degree field and z = 10 it is
  // tan(30°) * 10, about 5.77, so a point 5.77 up lands at viewport y = 1.
  float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * v.z;
  // A perspective point level with the camera has z = 0 and would divide by zero below.
  if (std::fabs(halfH) < 1e-8f) halfH = 1e-8f;
  float halfW = halfH * aspect();
  return {v.x / halfW * 0.5f + 0.5f, v.y / halfH * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
  float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * vp.z;
  float halfW = halfH * aspect();
  return FromView({(vp.x - 0.5f) * 2 * halfW, (vp.y - 0.5f) * 2 * halfH, vp.z});
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect r = pixelRect();
  return {(s.x - r.x) / std::max(r.width, 1e-5f), (s.y - r.y) / std::max(r.height, 1e-5f), s.z};
}
Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}
Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector2 vp) const {
  if (orthographic) {
    Vector3 o = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    return {o, transform()->forward().normalized()};
  }
  Vector3 o = transform()->position();
  Vector3 p = ViewportToWorldPoint({vp.x, vp.y, 1.0f});
  Vector3 d = (p - o).normalized();
  // Starts the ray on the near plane, not at the eye. Dividing by the cosine to the forward axis
  // lengthens slanted rays: with a near plane of 0.3 and a cosine of 0.5 the origin moves 0.6
  // along the ray.
  return {o + d * (nearClipPlane / std::max(Vector3::Dot(d, transform()->forward()), 1e-5f)), d};
}
Ray Camera::ScreenPointToRay(Vector2 s) const {
  Vector3 vp = ScreenToViewportPoint({s.x, s.y, 0});
  return ViewportPointToRay({vp.x, vp.y});
}

}  // namespace engine
