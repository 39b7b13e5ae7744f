#pragma once
// The root of a user-interface tree. A screen-space canvas covers the screen: its RectTransform is sized to
// the screen divided by the scale factor and scaled back up, so world coordinates under it are screen
// pixels while children lay out in reference units. A world-space canvas keeps the transform it was given.
// UpdateLayout() applies anchors and layout components top-down; drawing and hit-testing call it first.
#include <functional>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
 public:
  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode m) { renderMode_ = m; }
  // The camera of a screen-space-camera or world-space canvas (null for overlays).
  Camera* worldCamera() const;
  void SetWorldCamera(Camera* c);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  float planeDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d) { planeDistance_ = d; }
  // Screen pixels per canvas unit, from the CanvasScaler when there is one.
  float scaleFactor() const;
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  RectTransform* rectTransform() const;

  // Sizes the root to the screen and runs anchors and layout over the tree.
  void UpdateLayout();
  // Every enabled root canvas of the current engine, lowest sorting order first (ties: enable order).
  static std::vector<Canvas*> RootCanvasesInOrder();
  static void UpdateAllLayouts();
  // The nearest canvas at or above a component.
  static Canvas* Of(const Component* c);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Handle<Camera> worldCamera_;
  int sortingOrder_ = 0;
  float planeDistance_ = 100;
};

// How a canvas's scale factor follows the screen.
class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height (geometric blend between)
  float scaleFactor = 1;            // for ConstantPixelSize

  float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

// Fades, disables and hides a subtree from the pointer together.
class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = Mathf::Clamp01(a); }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

  // The combined state of the groups at and above an object.
  struct Effective {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effective Of(const GameObject* go);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// Clips everything below it to its rectangle (scroll views).
class RectMask : public Component {};

// A graphic in drawing order with what the tree above it says about it.
struct UiGraphicEntry {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  float alpha = 1;
  bool blocksRaycasts = true;
  std::optional<Rect> clip;
};

// Walks the active graphics of a root canvas in drawing order (parents before children, siblings in order).
void CollectCanvasGraphics(Canvas* root, std::vector<UiGraphicEntry>& out);

}  // namespace engine
