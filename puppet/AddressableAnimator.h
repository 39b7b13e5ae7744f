#pragma once
// Plays a puppet body's animations without a fixed graph: clips are loaded by label from the catalogue
// when asked for, queued in a stream, and swapped into the two states of the body's animator ("State1"
// plays the current clip, "State2" holds the previous one during a cross-fade). The animator keeps its
// own count of how far the current clip has played, on fixed steps, and decides on it when a clip loops
// and when the next one in the stream takes over.
//
// Exit time: negative loops the node and gives way at the end of a loop once another node waits; a value
// of 0 or more is the normalised time (loops + fraction) at which it gives way, holding there while
// nothing waits. So a lone node with exit time 1 holds at its end and never counts as finished.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AsyncOperationHandle.h"

namespace engine {
class Animator;
}

namespace puppet {

struct AnimNode {
  std::string label;
  std::shared_ptr<const engine::AnimationClip> clip;  // none until loaded (or when the load failed)
  float blendingTime = 0.15f;
  float exitTime = 1;
  bool isVolatile = true;  // owns its clip and releases it after use; registered nodes are kept
  engine::AsyncOperationHandle<std::shared_ptr<engine::AnimationClip>> loaderHandle;
  bool loading = false;  // the load has not completed yet
};

class AddressableAnimator : public engine::Component {
 public:
  static constexpr float defalutBlendingTime = 0.15f;
  static constexpr const char* CurrentStateName = "State1";
  static constexpr const char* PrevStateName = "State2";

  // "{0}" stands for the label.
  std::string m_animAddressTemplate = "Anim/{0}";
  std::vector<std::string> m_preloadAnimations;
  std::string defaultAnimation;  // played at start; empty: the first preload label

  // Drops every waiting node, queues the label and asks for a transition.
  void NewStream(const std::string& label, float blendingTime = -1, float exitTime = 1);
  // Queues the label behind the waiting nodes. A negative blending time means the default 0.15 s.
  void AddStream(const std::string& label, float blendingTime = -1, float exitTime = 1);
  // Asks for a transition when something waits.
  void Play();
  // Routine: each frame while NormalizedTime is below the value.
  engine::Task<void> WaitForAnimation(float endNormalizedTime);
  // The same as a task checked once per frame.
  engine::Task<void> WaitForAnimationTask(float endNormalizedTime);
  // "tati", "walk" and "run" in random order, each played once.
  void RandomAnim();

  // No current node, or at least one completed loop with nothing waiting.
  bool IsFinish() const { return !m_currentNode || (m_timesPlayed > 0 && m_stream.empty()); }
  // A node that plays once has reached its exit with nothing behind it: it holds its last pose.
  bool IsHolding() const {
    return m_currentNode && m_currentNode->exitTime >= 0 && m_stream.empty() && NormalizedTime() >= m_currentNode->exitTime;
  }
  float NormalizedTime() const { return m_secondsPlayed / m_currentLength + static_cast<float>(m_timesPlayed); }
  std::string GetCurrentAnimName() const { return m_currentNode ? m_currentNode->label : std::string(); }
  engine::Animator* animator() const { return m_animator.Get(); }
  // The start-up (preloads and the default request); done once they stand.
  bool IsStarted() const { return m_started; }
  int TimesPlayed() const { return m_timesPlayed; }
  float SecondsPlayed() const { return m_secondsPlayed; }
  std::size_t WaitingCount() const { return m_stream.size(); }
  bool TransitRequested() const { return m_transitRequest; }
  // The registered node of a label, or null.
  const AnimNode* Registered(const std::string& label) const;

  // The controller every body's animator starts from: two states on layer 0 with placeholder clips.
  static std::shared_ptr<const engine::AnimatorController> BaseController();
  // Lets the catalogue load animation clips (JSON of one clip); calling it again changes nothing.
  static void InstallClipLoader();

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  using NodePtr = std::shared_ptr<AnimNode>;
  engine::Task<void> StartTask();
  engine::Task<void> Register(std::string label);
  void Load(const NodePtr& node);
  void PlayNode(const NodePtr& node);
  void ReleaseNode(const NodePtr& node);
  void ReleaseUsed();

  std::unordered_map<std::string, NodePtr> m_animDic;
  std::deque<NodePtr> m_stream;
  std::vector<NodePtr> m_usedStream;
  engine::Handle<engine::Animator> m_animator;
  std::shared_ptr<engine::AnimatorOverrides> overrideController;
  NodePtr m_currentNode;
  NodePtr m_prevNode;
  float m_currentLength = 1;
  float m_secondsPlayed = 0;
  int m_timesPlayed = 0;
  bool m_transitRequest = false;
  bool m_started = false;
};

}  // namespace puppet
