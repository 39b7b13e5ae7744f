// Animator controllers and animation clips as the content gives them (the pieces' controller, the
// puppets' clips in puppet/anim): a controller that parses drives an animator through every parameter,
// state and cross-fade for some frames; a clip that parses replaces a state's clip of the puppets'
// addressable base controller as their clip loader does. Refusals say why; nothing crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "puppet/AddressableAnimator.h"

namespace {

void Drive(engine::Engine& eng, engine::Animator& animator, const engine::AnimatorController& controller) {
  for (int frame = 0; frame < 8; ++frame) {
    for (const auto& p : controller.parameters) {
      switch (p.type) {
        case engine::AnimatorParameterType::Trigger: animator.SetTrigger(p.name); break;
        case engine::AnimatorParameterType::Bool: animator.SetBool(p.name, frame % 2 == 0); break;
        case engine::AnimatorParameterType::Int: animator.SetInteger(p.name, frame - 2); break;
        case engine::AnimatorParameterType::Float: animator.SetFloat(p.name, frame * 0.5f - 1); break;
      }
    }
    eng.Step(frame % 3 == 0 ? 0.5 : 1.0 / 60.0);
  }
  for (int layer = 0; layer < static_cast<int>(controller.layers.size()) && layer < 4; ++layer) {
    const auto& states = controller.layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size() && i < 8; ++i) {
      animator.Play(states[i].name, layer, 0.5f);
      eng.Step(1.0 / 60.0);
      animator.CrossFade(states[i].name, 0.25f, layer);
      eng.Step(0.25);
      animator.CrossFadeInFixedTime(states[(i + 1) % states.size()].name, 0.1f, layer);
      eng.Step(0.2);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::Engine eng;
  std::string error;
  if (auto controller = engine::AnimatorController::FromJsonText(text, &error)) {
    auto* animator = engine::GameObject::Create("Animated")->AddComponent<engine::Animator>();
    animator->SetController(controller);
    Drive(eng, *animator, *controller);
  } else if (error.empty()) {
    std::abort();  // a refusal says why
  }
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return 0;
  error.clear();
  if (auto clip = engine::ParseAnimationClip(json, &error)) {
    auto base = puppet::AddressableAnimator::BaseController();
    auto overrides = std::make_shared<engine::AnimatorOverrides>(base);
    overrides->Set("State1", clip);
    auto* animator = engine::GameObject::Create("Puppet")->AddComponent<engine::Animator>();
    animator->SetController(base);
    animator->SetOverrideController(overrides);
    Drive(eng, *animator, *base);
  } else if (error.empty()) {
    std::abort();
  }
  eng.DestroyAll();
  return 0;
}
