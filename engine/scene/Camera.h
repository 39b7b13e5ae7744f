#pragma once
// A view of the scene: orthographic or perspective, looking along its transform's forward (+z) axis. It
// converts points between world space, viewport space (0..1 over its rectangle of the screen, z = distance
// along the view axis) and screen pixels (origin bottom-left). Cameras draw in depth order, each the
// renderers whose layer bit is in its culling mask.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  enum class ClearFlags { SolidColor, Depth, Nothing };

  bool orthographic = true;
  float orthographicSize = 5;   // half the view height in world units
  float fieldOfView = 60;       // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  unsigned cullingMask = 0xFFFFFFFFu;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  ClearFlags clearFlags = ClearFlags::SolidColor;
  Rect rect{0, 0, 1, 1};        // normalised viewport rectangle of the screen

  int pixelWidth() const;
  int pixelHeight() const;
  Rect pixelRect() const;
  float aspect() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // z of the screen point is the distance from the camera along its view axis.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector2 screen) const;
  Ray ViewportPointToRay(Vector2 viewport) const;
  // Whether the camera draws objects on `layer`.
  bool Sees(int layer) const { return (cullingMask >> (layer & 31)) & 1u; }

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  // Enabled cameras, lowest depth first (ties: enable order).
  static std::vector<Camera*> allCameras();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 ToView(Vector3 world) const;
  Vector3 FromView(Vector3 view) const;
};

}  // namespace engine
