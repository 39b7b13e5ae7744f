/*
 * Turns scene renderers into draw commands whose geometry is already in screen pixels. Each Draw
 * places its local corners with the transform, projects them through the given camera and appends
 * to the list, so commands come out in the order the Draw calls are made. Fully transparent
 * renderers add nothing. The sorting layer names are kept as a service of the current engine, and
 * a layer's position in that list is its rank.
 */
#include "engine/scene/Renderers.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Registry.h"

namespace engine {

namespace {
struct SortingLayerTable {
  std::vector<std::string> names{"Default"};
};
SortingLayerTable& Layers() {
  Engine& e = Engine::Current();
  if (auto* t = e.GetService<SortingLayerTable>()) return *t;
  return *e.SetService(std::make_shared<SortingLayerTable>());
}
}  // namespace

void SortingLayers::Set(std::vector<std::string> names) {
  // Keeps "Default" in the list, which IndexOf relies on for its fallback. It goes to the front,
  // behind the other layers, when the caller did not place it.
  if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
  Layers().names = std::move(names);
}
int SortingLayers::IndexOf(const std::string& name) {
  auto& n = Layers().names;
  auto it = std::find(n.begin(), n.end(), name);
  // With the layers Back, Default, Front an unknown name gets 1, the rank of "Default".
  if (it == n.end()) it = std::find(n.begin(), n.end(), "Default");
  return static_cast<int>(it - n.begin());
}

void Renderer::OnEnable() { Registry<Renderer>::Get().Add(this); }
void Renderer::OnDisable() { Registry<Renderer>::Get().Remove(this); }
const std::vector<Renderer*>& Renderer::All() { return Registry<Renderer>::Get().items(); }

namespace {
Vector2 Screen2(const Camera& cam, Vector3 world) {
  Vector3 s = cam.WorldToScreenPoint(world);
  return {s.x, s.y};
}
}  // namespace

void SpriteRenderer::Draw(const Camera& cam, DrawList& out) const {
  if (!sprite_ || color_.a <= 0) return;
  Vector2 ws = sprite_->worldSize();
  // The pivot is a fraction of the sprite's size and lands on the local origin: a 2 x 1 sprite
  // with pivot (0.5, 0.5) spans x from -1 to 1 and y from -0.5 to 0.5.
  float x0 = -sprite_->pivot.x * ws.x, y0 = -sprite_->pivot.y * ws.y;
  float x1 = x0 + ws.x, y1 = y0 + ws.y;
  Transform* t = transform();
  // Lower left, upper left, upper right, lower right. The flips below swap corners by these
  // positions.
  Vector3 local[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Sprite;
  cmd.source = gameObject();
  for (int i = 0; i < 4; ++i) {
    Vector3 v = t->TransformPoint(local[i]);
    // One corner at or before the near plane drops the whole sprite, since its projection would be
    // mirrored or blown up.
    if (!cam.orthographic && cam.WorldToViewportPoint(v).z <= cam.nearClipPlane) return;  // behind the camera
    cmd.corners[static_cast<std::size_t>(i)] = Screen2(cam, v);
  }
  // A flip mirrors which texture corner lands on which screen corner.
  if (flipX) std::swap(cmd.corners[0], cmd.corners[3]), std::swap(cmd.corners[1], cmd.corners[2]);
  // Swaps lower with upper on each side; with both flips set the sprite is turned by half a
  // circle.
  if (flipY) std::swap(cmd.corners[0], cmd.corners[1]), std::swap(cmd.corners[2], cmd.corners[3]);
  cmd.color = color_;
  cmd.sprite = sprite_;
  cmd.sliced = false;
  cmd.uv = Rect(mainTextureOffset_.x, mainTextureOffset_.y, mainTextureScale_.x, mainTextureScale_.y);
  out.commands.push_back(std::move(cmd));
}

void MeshRenderer::Draw(const Camera& cam, DrawList& out) const {
  if (color_.a <= 0) return;
  Transform* t = transform();
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Triangles;
  cmd.source = gameObject();
  cmd.color = color_;
  auto project = [&](Vector3 local) { return Screen2(cam, t->TransformPoint(local)); };
  if (shape == Shape::Sphere) {
    Vector3 c = t->TransformPoint({0, 0, 0});
    // A point on the rim, taken along the camera's up axis so that its offset is seen at full
    // length. Its screen distance from the centre is the radius of the disc.
    Vector3 edge = c + cam.transform()->up() * (0.5f * std::max({t->lossyScale().x, t->lossyScale().y, t->lossyScale().z}));
    Vector2 sc = Screen2(cam, c);
    float r = (Screen2(cam, edge) - sc).magnitude();
    const int n = 32;
    // A fan of 32 triangles round the centre, which repeats sc in each and so gives 96 points.
    for (int i = 0; i < n; ++i) {
      float a0 = 2 * Mathf::PI * i / n, a1 = 2 * Mathf::PI * (i + 1) / n;
      cmd.points.insert(cmd.points.end(), {sc, sc + Vector2(std::cos(a0), std::sin(a0)) * r,
                                           sc + Vector2(std::cos(a1), std::sin(a1)) * r});
    }
  } else if (shape == Shape::Quad) {
    Vector2 a = project({-0.5f, -0.5f, 0}), b = project({-0.5f, 0.5f, 0}), c = project({0.5f, 0.5f, 0}),
            d = project({0.5f, -0.5f, 0});
    // Two triangles sharing the diagonal from a to c.
    cmd.points = {a, b, c, a, c, d};
  } else {
    // Faces facing the camera, far ones first, shaded by how squarely they face it.
    struct Face {
      Vector3 normal, u, v;
    };
    // Each face is its outward normal and the two axes that span it; halved, they reach from the
    // cube's centre to the face and from there to its edges.
    const Face faces[6] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                           {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    struct Drawn {
      float distance;
      std::vector<Vector2> points;
      float light;
    };
    std::vector<Drawn> drawn;
    for (const Face& f : faces) {
      Vector3 center = t->TransformPoint(f.normal * 0.5f);
      Vector3 normal = t->TransformDirection(f.normal).normalized();
      // An orthographic camera sees every face along the same direction, while a perspective one
      // looks at each from its own position.
      Vector3 toCam = cam.orthographic ? -cam.transform()->forward() : (cam.transform()->position() - center).normalized();
      float facing = Vector3::Dot(normal, toCam);
      // Drops faces turned away or seen edge-on, so at most three of a cube's six remain.
      if (facing <= 0.001f) continue;
      Vector3 h = f.normal * 0.5f, u = f.u * 0.5f, v = f.v * 0.5f;
      Vector2 p0 = project(h - u - v), p1 = project(h - u + v), p2 = project(h + u + v), p3 = project(h + u - v);
      // Brightness runs from about 0.55 for a grazing face to 1 for one seen head-on; at a facing
      // of 0.5 it is 0.775.
      drawn.push_back({Vector3::Distance(center, cam.transform()->position()), {p0, p1, p2, p0, p2, p3}, 0.55f + 0.45f * facing});
    }
    // The faces are separate commands, so the nearer ones must be appended later to cover the
    // farther.
    std::sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.distance > b.distance; });
    for (auto& d : drawn) {
      DrawCommand face = cmd;
      face.color = Color(color_.r * d.light, color_.g * d.light, color_.b * d.light, color_.a);
      face.points = std::move(d.points);
      out.commands.push_back(std::move(face));
    }
    // The faces are already in the list, and cmd itself holds no points for a cube.
    return;
  }
  out.commands.push_back(std::move(cmd));
}

}  // namespace engine
