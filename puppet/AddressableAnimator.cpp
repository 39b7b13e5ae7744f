/*
 * Plays queued clips by swapping them into two fixed animator states, with FixedUpdate as the
 * driver. AddStream and NewStream put nodes into m_stream, taking the registered node of a known
 * label or starting a load for a new one. Once m_transitRequest is raised, FixedUpdate hands the
 * front node to PlayNode as soon as its clip is there. Replaced nodes pass through m_usedStream,
 * which is emptied at the start of the next fixed step, while the nodes in m_animDic keep their
 * clips until OnDestroy.
 */
#include "puppet/AddressableAnimator.h"

#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "foundation/presentation/AsyncOperationHandleAwaiter.h"

namespace puppet {

namespace {

std::shared_ptr<engine::AnimationClip> LoadClip(const engine::AssetSource& source) {
  std::string text = source.bytes;
  if (text.empty() && !source.file.empty()) {
    auto read = engine::Files::ReadFile(source.file);
    if (!read) throw std::runtime_error("the animation clip '" + source.key + "' cannot be read");
    text = std::move(*read);
  }
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) throw std::runtime_error("the animation clip '" + source.key + "' is no JSON");
  std::string error;
  auto clip = engine::ParseAnimationClip(json, &error);
  if (!clip) throw std::runtime_error("the animation clip '" + source.key + "': " + error);
  // The length is a divisor in NormalizedTime and PlayNode, so zero, negative and NaN lengths are
  // refused here.
  if (!(clip->length > 0)) throw std::runtime_error("the animation clip '" + source.key + "' has no length");
  return clip;
}

}  // namespace

void AddressableAnimator::InstallClipLoader() { engine::Assets::Get().RegisterLoader<engine::AnimationClip>(&LoadClip); }

// Built once, on the first call, and then shared. The clip and state names in the text have to
// equal CurrentStateName and PrevStateName, because PlayNode addresses both the overrides and the
// states by them.
std::shared_ptr<const engine::AnimatorController> AddressableAnimator::BaseController() {
  static const std::shared_ptr<const engine::AnimatorController> base = [] {
    std::string error;
    auto c = engine::AnimatorController::FromJsonText(R"({"name": "AddressableAnimator",
      "clips": [{"name": "State1", "length": 1, "loop": true}, {"name": "State2", "length": 1, "loop": true}],
      "layers": [{"name": "Base Layer", "default": "State1",
                  "states": [{"name": "State1", "clip": "State1"}, {"name": "State2", "clip": "State2"}]}]})",
                                                      &error);
    if (!c) throw std::logic_error("the addressable animator's base controller: " + error);
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return base;
}

void AddressableAnimator::Awake() {
  InstallClipLoader();
  m_animator = GetComponent<engine::Animator>();
  if (!m_animator) m_animator = gameObject()->AddComponent<engine::Animator>();
  if (!m_animator->HasController()) m_animator->SetController(BaseController());
  // The base controller is shared and constant, so each component puts its clips into overrides of
  // its own.
  overrideController = std::make_shared<engine::AnimatorOverrides>(m_animator->controller());
  m_animator->SetOverrideController(overrideController);
  engine::Task<void> start = StartTask();  // runs on by itself
}

// The preloads run side by side and have all ended before the default is chosen. A default outside
// the preload list is registered too, so its node is kept after use. It starts with no blend, as
// there is no earlier clip to fade from.
engine::Task<void> AddressableAnimator::StartTask() {
  std::vector<engine::Task<void>> loads;
  for (const std::string& label : m_preloadAnimations) loads.push_back(Register(label));
  co_await engine::WhenAll(std::move(loads));
  if (defaultAnimation.empty()) {
    if (!m_preloadAnimations.empty()) defaultAnimation = m_preloadAnimations.front();
  } else if (!m_animDic.count(defaultAnimation)) {
    std::string label = defaultAnimation;
    co_await Register(label);
  }
  if (!defaultAnimation.empty()) {
    NewStream(defaultAnimation, 0, 1);
    Play();
  }
  m_started = true;
}

// The label enters m_animDic only after its load has ended, so an AddStream before that makes a
// separate volatile node. A failed load still enters the node, with a null clip.
engine::Task<void> AddressableAnimator::Register(std::string label) {
  auto node = std::make_shared<AnimNode>();
  node->label = label;
  node->blendingTime = defalutBlendingTime;
  node->exitTime = 1;
  node->isVolatile = false;
  const std::string address = fmt::format(fmt::runtime(m_animAddressTemplate), label);
  node->loaderHandle = engine::Assets::Get().LoadAssetAsync<engine::AnimationClip>(address, this);
  node->loading = true;
  std::shared_ptr<engine::AnimationClip> clip = co_await foundation::GetAwaiter(node->loaderHandle);
  node->loading = false;
  if (clip) node->clip = std::move(clip);
  else engine::Log::Warn("AddressableAnimator:Load({}) Failed.", address);
  m_animDic[label] = node;
}

const AnimNode* AddressableAnimator::Registered(const std::string& label) const {
  auto it = m_animDic.find(label);
  return it == m_animDic.end() ? nullptr : it->second.get();
}

void AddressableAnimator::Load(const NodePtr& node) {
  const std::string address = fmt::format(fmt::runtime(m_animAddressTemplate), node->label);
  node->loading = true;
  node->loaderHandle = engine::Assets::Get().LoadAssetAsync<engine::AnimationClip>(address, this);
  // The callback holds the node weakly, so a pending load does not keep a dropped node alive.
  std::weak_ptr<AnimNode> weak = node;
  node->loaderHandle.AddCompleted([weak, address](engine::AsyncOperationHandle<std::shared_ptr<engine::AnimationClip>> done) {
    auto n = weak.lock();
    if (!n) return;
    n->loading = false;
    if (done.Status() == engine::AsyncOperationStatus::Succeeded && done.Result()) n->clip = done.Result();
    else engine::Log::Warn("AddressableAnimator:Load({}) Failed.", address);
  });
}

// A registered node is shared, so the times set here also apply where it is already queued or
// playing.
void AddressableAnimator::AddStream(const std::string& label, float blendingTime, float exitTime) {
  NodePtr node;
  if (auto it = m_animDic.find(label); it != m_animDic.end()) node = it->second;
  else node = std::make_shared<AnimNode>();
  node->blendingTime = blendingTime < 0 ? defalutBlendingTime : blendingTime;
  node->exitTime = exitTime;
  if (node->label.empty() && node->isVolatile) {
    node->label = label;
    Load(node);
  }
  m_stream.push_back(std::move(node));
}

void AddressableAnimator::NewStream(const std::string& label, float blendingTime, float exitTime) {
  for (auto& n : m_stream) m_usedStream.push_back(std::move(n));
  m_stream.clear();
  AddStream(label, blendingTime, exitTime);
  m_transitRequest = true;
}

void AddressableAnimator::Play() {
  if (!m_stream.empty()) m_transitRequest = true;
}

void AddressableAnimator::RandomAnim() {
  std::vector<std::string> labels{"tati", "walk", "run"};
  auto& random = engine::Engine::Current().random;
  for (int i = static_cast<int>(labels.size()) - 1; i > 0; --i)
    std::swap(labels[static_cast<std::size_t>(i)], labels[static_cast<std::size_t>(random.Range(0, i + 1))]);
  NewStream(labels[0], -1, 1);
  AddStream(labels[1], -1, 1);
  AddStream(labels[2], -1, 1);
}

// Ends at once when the value is already reached. A node with exit time 1 stops counting there, so
// waiting for 2 goes on until some later node gets that far or the component is destroyed.
engine::Task<void> AddressableAnimator::WaitForAnimation(float endNormalizedTime) {
  const engine::CancellationToken token = GetCancellationTokenOnDestroy();
  while (NormalizedTime() < endNormalizedTime) co_await engine::NextFrame(token);
}

// Lets one frame pass before the first check, even when the value is already reached.
engine::Task<void> AddressableAnimator::WaitForAnimationTask(float endNormalizedTime) {
  const engine::CancellationToken token = GetCancellationTokenOnDestroy();
  do co_await engine::NextFrame(token);
  while (NormalizedTime() < endNormalizedTime);
}

void AddressableAnimator::ReleaseNode(const NodePtr& node) {
  if (!node || !node->isVolatile) return;
  // A pending load lets go of its clip when it arrives.
  node->loaderHandle.Release();
  node->clip.reset();
  node->loading = false;
}

void AddressableAnimator::ReleaseUsed() {
  if (m_usedStream.empty()) return;
  std::vector<NodePtr> used = std::move(m_usedStream);
  m_usedStream.clear();
  for (const NodePtr& n : used) ReleaseNode(n);
}

void AddressableAnimator::FixedUpdate() {
  // Nodes retired by an earlier PlayNode are released only now, after the overrides have been
  // given other clips.
  ReleaseUsed();
  if (m_transitRequest && !m_stream.empty()) {
    if (m_stream.front()->clip) {
      NodePtr head = m_stream.front();
      m_stream.pop_front();
      PlayNode(head);
      m_transitRequest = false;
    }
    // While the front clip is still loading, the request stays raised and the next step tries
    // again; the played time stands still meanwhile.
    return;
  }
  if (!m_currentNode) return;
  const float exitTime = m_currentNode->exitTime;
  // With exit time 2.5 and a clip of 2 s, the node gives way after two loops and 1 s of the third.
  // While nothing waits, the count stops here.
  if (exitTime >= 0 && NormalizedTime() >= exitTime) {
    if (!m_stream.empty()) m_transitRequest = true;
    return;
  }
  if (m_secondsPlayed < m_currentLength) {
    const float speed = m_animator ? m_animator->speed() : 1.0f;
    m_secondsPlayed += engine::Engine::Current().time.fixedDeltaTime * speed;
  } else if (exitTime < 0 && !m_stream.empty()) {
    m_transitRequest = true;
  } else {
    // Restarting takes a step of its own: 2 s played of 2 s is normalised time 1, and 0 s plus one
    // completed loop is 1 again, so the value does not jump.
    ++m_timesPlayed;
    if (auto* anim = m_animator.Get()) anim->Play(CurrentStateName, 0, 0);
    m_secondsPlayed = 0;
  }
}

// The node's clip must be loaded, which FixedUpdate checks before calling.
void AddressableAnimator::PlayNode(const NodePtr& node) {
  // Taken before the counters are reset: 0.5 s into a 2 s clip gives 0.25, the point at which
  // State2 picks up the outgoing clip.
  const float outgoing = m_currentLength > 0 ? m_secondsPlayed / m_currentLength : 0;
  // A cross-fade uses the last two clips only, so the node before them can be retired.
  if (m_prevNode) m_usedStream.push_back(m_prevNode);
  m_prevNode = m_currentNode;
  m_currentNode = node;
  overrideController->Set(CurrentStateName, node->clip);
  overrideController->Set(PrevStateName, m_prevNode ? m_prevNode->clip : nullptr);
  if (auto* anim = m_animator.Get()) {
    if (node->blendingTime > 0) {
      anim->Play(PrevStateName, 0, outgoing);
      // Applies the Play at once, so that the cross-fade starts from the outgoing pose.
      anim->Evaluate(0);
      anim->CrossFadeInFixedTime(CurrentStateName, node->blendingTime, 0, 0.0f);
    } else {
      anim->Play(CurrentStateName, 0, 0);
    }
  }
  m_currentLength = node->clip->length;
  m_secondsPlayed = 0;
  m_timesPlayed = 0;
}

// Releases directly instead of leaving the nodes to a later fixed step. ReleaseUsed passes over
// registered nodes, so these are turned volatile afterwards to make ReleaseNode let go of their
// clips as well.
void AddressableAnimator::OnDestroy() {
  for (auto& n : m_stream) m_usedStream.push_back(std::move(n));
  m_stream.clear();
  if (m_currentNode) m_usedStream.push_back(std::move(m_currentNode));
  if (m_prevNode) m_usedStream.push_back(std::move(m_prevNode));
  ReleaseUsed();
  for (auto& [label, node] : m_animDic) {
    node->isVolatile = true;
    ReleaseNode(node);
  }
  m_animDic.clear();
}

}  // namespace puppet
