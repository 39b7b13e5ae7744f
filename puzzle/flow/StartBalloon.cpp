#include "puzzle/flow/StartBalloon.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/core/Exceptions.h"
#include "puzzle/flow/FlowContext.h"
#include "puzzle/flow/SoundName.h"

namespace puzzle::flow {

namespace {
class StartBalloonScriptTarget : public foundation::IScriptTarget {
 public:
  foundation::JsonValue Invoke(const std::string& operation, const std::vector<foundation::JsonNode>& args) override {
    if (!balloon) throw foundation::InvalidOperationException(std::string(StartBalloon::ObjectName) + " is gone");
    return balloon->Invoke(operation, args);
  }
  StartBalloon* balloon = nullptr;
};

StartBalloonScriptTarget* FindScriptTarget() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<StartBalloonScriptTarget>() : nullptr;
}
}  // namespace

StartBalloon::~StartBalloon() {
  m_animationEnd.Kill(false);
  m_hide.Kill(false);
  if (auto* target = FindScriptTarget(); target && target->balloon == this) target->balloon = nullptr;
}

void StartBalloon::Register() {
  auto* registry = foundation::FindService<foundation::IScriptTargetRegistry>();
  if (!registry) return;
  auto* target = FindScriptTarget();
  if (!target) {
    target = engine::Engine::Current().SetService(std::make_shared<StartBalloonScriptTarget>());
    registry->AddTarget(target, ObjectName);
  }
  target->balloon = this;
}

void StartBalloon::Show(float, float, float) {
  m_animationEnd.Kill(false);
  m_hide.Kill(false);
  IsShown = true;
  IsAnimating = true;
  FlowContext::PlaySe(SoundName::MainTargetsTelopPopOnPuzzleStart);
  m_animationEnd = engine::tween::DelayedCall(animationSeconds, [this] { OnExit(); });
}

void StartBalloon::ShowAndHide(float pos_x, float pos_y, float pos_z, float duration) {
  Show(pos_x, pos_y, pos_z);
  m_hide = engine::tween::DelayedCall(std::max(0.0f, duration), [this] { Hide(); });
}

void StartBalloon::Hide() {
  m_hide.Kill(false);
  IsShown = false;
}

void StartBalloon::OnExit() {
  if (!IsAnimating) return;
  IsAnimating = false;
  m_animationEnd.Kill(false);
  m_onDeactivate.OnNext({});
}

foundation::JsonValue StartBalloon::Invoke(const std::string& operation, const std::vector<foundation::JsonNode>& args) {
  auto number = [&](std::size_t i) { return i < args.size() ? args[i].GetNoException<float>(0.0f) : 0.0f; };
  if (operation == "Show") {
    Show(number(0), number(1), number(2));
    return {};
  }
  if (operation == "ShowAndHide") {
    ShowAndHide(number(0), number(1), number(2), number(3));
    return {};
  }
  throw foundation::InvalidOperationException(std::string(ObjectName) + " has no operation " + operation);
}

}  // namespace puzzle::flow
