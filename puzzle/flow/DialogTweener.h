#pragma once
// A fade for a dialog panel: shows it by taking its canvas group's opacity from 0 to 1, hides it by taking
// it from 1 to 0, and then calls back. The fades follow the game's time scale. A new fade replaces a
// running one, whose callback is then not called; a fade dies with the panel, also without its callback.
#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
}

namespace puzzle::flow {

class DialogTweener : public engine::Component {
 public:
  engine::Handle<engine::CanvasGroup> m_canvasGroup;
  float m_showTransitionTime = 0.5f;
  engine::Ease m_showEase = engine::Ease::OutQuad;
  float m_hideTransitionTime = 0.5f;
  engine::Ease m_hideEase = engine::Ease::InQuad;

  void TriggerShow(std::function<void()> callback);
  void TriggerHide(std::function<void()> callback);
  bool IsFading() const { return m_fade.IsActive(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Fade(float from, float to, float duration, engine::Ease ease, std::function<void()> callback);
  engine::Tween m_fade;
};

}  // namespace puzzle::flow
