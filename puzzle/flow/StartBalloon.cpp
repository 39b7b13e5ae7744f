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
  // The balloon's own table, each operation forwarded to the balloon of the scene.
  const foundation::ScriptBinding& GetBinding() const override {
    static const foundation::ScriptBinding binding = [] {
      foundation::ScriptBinding b(StartBalloon::ObjectName);
      for (const auto& op : StartBalloon::Binding().Operations())
        b.Custom<StartBalloonScriptTarget>(
            op.name, op.parameters,
            [name = op.name](StartBalloonScriptTarget& self, const foundation::ScriptArguments& args) {
              if (!self.balloon)
                throw foundation::InvalidOperationException(std::string(StartBalloon::ObjectName) + " is gone");
              return StartBalloon::Binding().FindOperation(name)->invoke(*self.balloon, args);
            });
      return b;
    }();
    return binding;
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
  if (!target) target = engine::Engine::Current().SetService(std::make_shared<StartBalloonScriptTarget>());
  if (!registry->FindTarget(ObjectName)) registry->AddTarget(target, ObjectName);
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

const foundation::ScriptBinding& StartBalloon::Binding() {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding(ObjectName)
          .Op("Show", &StartBalloon::Show, {{"pos_x", 0.0}, {"pos_y", 0.0}, {"pos_z", 0.0}})
          .Op("ShowAndHide", &StartBalloon::ShowAndHide,
              {{"pos_x", 0.0}, {"pos_y", 0.0}, {"pos_z", 0.0}, {"duration", 0.0}});
  return binding;
}

}  // namespace puzzle::flow
