#pragma once
// Components that fit the user interface to the device. SetCanvasBounds shrinks a rect to the safe area
// plus a minimum margin (20 x 16 pixels of the 1280 x 720 reference screen, scaled by the smaller screen
// ratio); every enabled instance follows one shared per-frame check. LayoutHelper lays out a row of a left
// item, middle items and a right item.
#include <vector>

#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Stream.h"
#include "engine/ui/Layout.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace ui {

class SafeArea {
 public:
  // The device's safe area in pixels.
  static engine::Rect Get();
};

class SetCanvasBounds : public engine::Component {
 public:
  static engine::Vector2 AnchorMin();
  static engine::Vector2 AnchorMax();
  // Raised after a change of the safe area, once the bounds are recomputed.
  static engine::Subject<engine::Unit>& OnUpdateSafeArea();
  // The bounds as screen fractions for a screen and safe area (what the per-frame check computes).
  static void ComputeBounds(int screenWidth, int screenHeight, engine::Rect safeArea, engine::Vector2& anchorMin,
                            engine::Vector2& anchorMax);
  // Sets own anchors to the bounds.
  void UpdateSafeArea();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscription m_subscription;
};

class LayoutHelper : public engine::Component {
 public:
  engine::RectOffset padding;
  float spacing = 0;
  engine::Handle<engine::RectTransform> leftItem, rightItem;
  std::vector<engine::Handle<engine::RectTransform>> ignoreItems;

  void HorizontalLayoutUpdate();

 protected:
  void LateUpdate() override { HorizontalLayoutUpdate(); }
};

}  // namespace ui
