#pragma once
// Automatic layout: groups that place their active children in a row, a column or a grid, a fitter that
// sizes a rectangle to what its content prefers, and per-element overrides. The canvas runs them top-down
// each frame before drawing and hit-testing, so a change shows in the same frame without a rebuild call.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

// Overrides the sizes layout reads for its object; negative values mean "not set".
class LayoutElement : public Component {
 public:
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  bool ignoreLayout = false;
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Positions (and, where the group controls them, sizes) the active children.
  virtual void SetLayout(RectTransform* rt) = 0;
  // The size the group wants for its children: index 0 horizontal, 1 vertical.
  virtual float Preferred(RectTransform* rt, int axis) = 0;
};

// A row (horizontal) or column (vertical) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
  bool reverseArrangement = false;

  void SetLayout(RectTransform* rt) override;
  float Preferred(RectTransform* rt, int axis) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Cells of one size, filled row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayout(RectTransform* rt) override;
  float Preferred(RectTransform* rt, int axis) override;

 private:
  int Columns(RectTransform* rt, int childCount) const;
};

// Sizes its own rectangle to the preferred size of its content (a layout group or a text).
class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void Fit(RectTransform* rt);
};

namespace Layout {
// Preferred size of an element on an axis (0 horizontal, 1 vertical): its LayoutElement, else its layout
// group, else its graphic (text, sprite), else its current size.
float PreferredSize(RectTransform* rt, int axis);
float MinSize(RectTransform* rt, int axis);
float FlexibleSize(RectTransform* rt, int axis);
// Applies anchors, fitters and groups from `root` down.
void Run(RectTransform* root);
}  // namespace Layout

}  // namespace engine
