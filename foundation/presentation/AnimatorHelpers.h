#pragma once
// Waits on an animator, and the atlas-cell pickers that animation events drive.
//
// AnimatedMaterialID picks a cell of a 4 x 4 texture atlas per renderer of a character (cell 0 top-left,
// left to right, then downwards); AnimatedFaceID adds a talking mouth: face cells come in pairs, the even
// id with the mouth closed and the odd one after it open, and while talking a valid renderer alternates
// between them on a frame cycle. The cell's offset goes to the renderer's main texture offset (its texture
// scale, 0.25 for the atlas, comes with the template), and only when the shown cell changes.
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "engine/anim/AnimatorController.h"

namespace engine {
class Animator;
class Renderer;
}  // namespace engine

namespace foundation {

namespace AnimatorExtensions {
// One frame, then while the state current on `layerNo` stays the same and its normalised time is below
// `endNormalizedTime`. Fails at once when the animator is none; ends when the animator dies.
engine::Task<void> WaitForAnimation(engine::Animator* animator, int layerNo = 0, float endNormalizedTime = 1.0f);
engine::Task<void> WaitForAnimationTask(engine::Animator* animator, int layerNo = 0,
                                        float endNormalizedTime = 1.0f);
// Until the state current on `layerNo` has the name `targetState` (at once when it has).
engine::Task<void> WaitForStateTask(engine::Animator* animator, std::string targetState, int layerNo = 0);
}  // namespace AnimatorExtensions

class AnimatedMaterialID : public engine::Component {
 public:
  struct MatID {
    int next = 0;
    int last = 0;
  };

  // The animation event: its text names the renderer, its integer is the cell id counted from 1.
  void SetAnimatedMaterialID(const engine::AnimationEvent& animationEvent);
  virtual int ConvMaterialID(const std::string& rendererName, int matID) { (void)rendererName; return matID; }

  // The atlas offset of a cell: ((id mod 4) x 0.25, 0.75 - (id div 4) x 0.25).
  static engine::Vector2 CellOffset(int id);
  // The texture offset last applied to the renderer of that (lower-case) name, if any.
  const engine::Vector2* TextureOffset(const std::string& rendererName) const;
  int ShownID(const std::string& key) const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::map<std::string, engine::Handle<engine::Renderer>> m_renderers;
  std::map<std::string, MatID> m_materialIDs;
  std::map<std::string, engine::Vector2> m_offsets;
  engine::Subscription m_eventHandler;
};

class AnimatedFaceID : public AnimatedMaterialID {
 public:
  int SlotID = 0;
  bool isTalk = false;
  int MouthLoop = 17;
  int MouthOpen = 7;

  void SetValidTarget(const std::string& targetName, bool isValid) { m_validIDs[targetName] = isValid; }
  int ConvMaterialID(const std::string& rendererName, int matID) override;

 private:
  std::map<std::string, bool> m_validIDs;
};

}  // namespace foundation
