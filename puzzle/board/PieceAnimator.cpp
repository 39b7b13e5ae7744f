#include "puzzle/board/PieceAnimator.h"

#include <iterator>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/ClipAnimator.h"

namespace puzzle::board {

namespace detail {
extern const char* const kPieceAnimatorJson;
}

namespace {

// The controller a content file put in place for the current engine.
struct LoadedPieceController {
  std::shared_ptr<const engine::AnimatorController> controller;
};

const std::shared_ptr<const engine::AnimatorController>& BuiltInController() {
  // Immutable data parsed once; every engine shares it.
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    std::string error;
    auto c = engine::AnimatorController::FromJsonText(detail::kPieceAnimatorJson, &error);
    if (!c) engine::Log::Error("piece animator: built-in controller is broken: {}", error);
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return controller;
}

constexpr const char* kClipEndFunction = "OnClipEnd";

}  // namespace

std::shared_ptr<const engine::AnimatorController> PieceAnimator::PieceController() {
  if (engine::Engine::HasCurrent())
    if (auto* loaded = engine::Engine::Current().GetService<LoadedPieceController>(); loaded && loaded->controller)
      return loaded->controller;
  return BuiltInController();
}

bool PieceAnimator::LoadPieceControllerFile(const std::string& path) {
  std::string error;
  auto c = engine::AnimatorController::LoadFile(path, &error);
  if (!c) {
    engine::Log::Error("piece animator: {} not used: {}", path, error);
    return false;
  }
  engine::Engine::Current().SetService(
      std::make_shared<LoadedPieceController>(LoadedPieceController{std::move(c)}));
  return true;
}

AnimationClipTable& AnimationClipTable::PieceDefaults() {
  static AnimationClipTable table = [] {
    AnimationClipTable t;
    if (const auto& c = BuiltInController())
      for (const auto& [name, clip] : c->clips) t.Set(name, {clip->length, clip->loop, !clip->events.empty()});
    return t;
  }();
  return table;
}

void PieceAnimator::Awake() {
  engine::Animator::Awake();
  SetController(PieceController());
}

void PieceAnimator::SetClips(const AnimationClipTable* table) {
  m_table = table;
  m_enterSub.Dispose();
  m_endSub.Dispose();
  if (!table || !controller()) return;
  m_overrides = std::make_shared<engine::AnimatorOverrides>(controller());
  SetOverrideController(m_overrides);
  m_enterSub = stateEntered().Subscribe([this](const engine::AnimatorStateEvent& e) { ApplyTableClip(e.state.name); });
  m_endSub = AddEventHandler(kClipEndFunction, [this](const engine::AnimationEvent& e) {
    if (onClipEnd) onClipEnd(e.stringParameter);
  });
  ApplyTableClip(GetCurrentAnimatorStateInfo(0).name);
}

namespace {
// The names of PieceAnimator::PieceClip, in its order.
const std::string* const kPieceClipNames[] = {&AnimationState::PieceIdle, &AnimationState::PieceLanding,
                                              &AnimationState::PieceSuggestReach,
                                              &AnimationState::PieceMoveToTargetIcon};
}  // namespace

void PieceAnimator::LookUpPieceStates() {
  static_assert(std::size(kPieceClipNames) == std::tuple_size_v<decltype(m_pieceStateHashes)>);
  // Every piece of a play shares one controller: the answer for the last one asked is kept (the controller
  // held with it, so its address stays its own).
  struct Answer {
    std::shared_ptr<const engine::AnimatorController> controller;
    unsigned known = 0;
  };
  static const std::array<int, 4> hashes = [] {
    std::array<int, 4> h{};
    for (std::size_t k = 0; k < h.size(); ++k) h[k] = engine::StringToHash(*kPieceClipNames[k]);
    return h;
  }();
  thread_local Answer last;
  m_checkedController = controller();
  m_pieceStateHashes = hashes;
  if (last.controller != m_checkedController || !last.controller) {
    last = {m_checkedController, 0};
    for (std::size_t k = 0; k < hashes.size(); ++k)
      if (m_checkedController)
        for (const auto& l : m_checkedController->layers)
          if (l.FindStateByHash(hashes[k]) >= 0) last.known |= 1u << k;
  }
  m_knownPieceStates = last.known;
}

// A state the controller lacks: by name, which logs it.
void PieceAnimator::PlayPieceStateByName(PieceClip clip, float normalizedTime) {
  Play(*kPieceClipNames[static_cast<std::size_t>(clip)], -1, normalizedTime);
}

namespace {
// Whether `clip` is what the table makes for `state`: the state then needs no new clip.
bool IsTableClip(const engine::AnimationClip& clip, const std::string& state, const ClipInfo& info) {
  if (clip.name != state || clip.length != info.length || clip.loop != info.loop || !clip.curves.empty()) return false;
  if (!(info.endEvent && !info.loop)) return clip.events.empty();
  if (clip.events.size() != 1) return false;
  const engine::AnimationEvent& e = clip.events.front();
  return e.time == info.length && e.functionName == kClipEndFunction && e.stringParameter == state &&
         e.intParameter == 0 && e.floatParameter == 0;
}
}  // namespace

// The table is read when a state starts, so changes the kind makes to it later still count. A state that
// plays its table clip already keeps it: a new set clip would make the animator work out its clips anew.
void PieceAnimator::ApplyTableClip(const std::string& state) {
  if (!m_table || !m_overrides || state.empty()) return;
  const ClipInfo* info = m_table->Find(state);
  if (!info) return;
  std::shared_ptr<engine::AnimationClip> clip;
  for (const auto& layer : controller()->layers)
    if (int s = layer.FindState(state); s >= 0) {
      const auto& def = layer.states[static_cast<std::size_t>(s)];
      const std::string& original = def.clip.empty() ? def.name : def.clip;
      if (auto playing = m_overrides->Get(original); playing && IsTableClip(*playing, state, *info)) continue;
      if (!clip) {
        clip = std::make_shared<engine::AnimationClip>();
        clip->name = state;
        clip->length = info->length;
        clip->loop = info->loop;
        if (info->endEvent && !info->loop) {
          engine::AnimationEvent end;
          end.time = info->length;
          end.functionName = kClipEndFunction;
          end.stringParameter = state;
          clip->events.push_back(end);
        }
      }
      m_overrides->Set(original, clip);
    }
}

}  // namespace puzzle::board
