#pragma once
// The level's one sub-target: counts destroyed elements (or spent moves) and, each time its count runs out,
// stacks a reward that is paid at the next stable board: special-gauge points, extra moves, or plain
// pieces replaced by a chosen bomb, each carried by a comet while the input is locked.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/anim/Animator.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/LevelData.h"
#include "puzzle/flow/FlowContext.h"
#include "puzzle/flow/Targets.h"

namespace puzzle::board {
class BoardElement;
class Slot;
}  // namespace puzzle::board

namespace puzzle::flow {

class MoveCountManager;
class SpecialGauge;
class WaveManager;

// The sub-target window: alternates between the target view (icon and count) and the reward view (icon
// and amount) every toggle interval with a cross-fade, switches at once when tapped, and fades out for
// good when bonus time starts. The views read the opacities and the numbers.
class SubTargetWindow {
 public:
  SubTargetWindow() = default;
  SubTargetWindow(const SubTargetWindow&) = delete;
  SubTargetWindow& operator=(const SubTargetWindow&) = delete;
  ~SubTargetWindow();
  // Gives the window its animator on `host` (the window's scene object); its reward-wait loop plays the
  // wait cue through PlayRewardWaitSe. Without one the window keeps its state name only.
  void AttachAnimator(engine::GameObject* host);
  engine::Animator* Animator() const { return m_animator.Get(); }
  void Initialize();
  void Activate(const SubTarget& subTarget);
  void SetTargetCountText(int count) { TargetCount = count; }
  void Deactivate();
  // From now on the window takes the engine's fixed steps while it has something to step: the automatic
  // switching of a shown, active window, or a fade. Idle, it is out of the loop.
  void StepOnFixedUpdate();
  // One fixed step of the automatic switching and of a running fade.
  void FixedStep(float seconds);
  // The window's button: jumps to the other view and restarts the interval.
  void Tap();
  // Enters an animator state; the reward-wait state's event plays its cue.
  void Play(const std::string& state);
  // The event of the reward-wait animation.
  void PlayRewardWaitSe();

  bool IsActive() const { return m_active; }
  bool IsShown() const { return m_shown; }  // the window (and its button) is visible
  bool TakesFixedSteps() const { return m_hooked; }
  bool IsTargetWindow = true;   // the current view, changed when a switch completes
  float AutoToggleWait = 0;
  float TargetAlpha = 1, RewardAlpha = 0;
  int TargetCount = 0;
  std::string RewardHead;
  int RewardNumber = 0;
  std::string TargetIconReference, RewardIconReference;
  std::string AnimatorState = "SubTargetWindow_idol";
  float m_windowFadeDuration = 0.3f;
  float m_windowToggleInterval = 3.0f;
  int Switches = 0;  // switches completed (automatic and tapped)

 private:
  void StartFade(float targetTo, float rewardTo, std::optional<bool> endView);
  // Joins or leaves the fixed steps as the window gains or runs out of work; every change of the shown and
  // active flags or of the fade ends here.
  void SyncStepHook();
  bool m_active = false, m_shown = false;
  bool m_stepsOnFixedUpdate = false;
  bool m_hooked = false;
  engine::Subscription m_stepHook;
  struct Fade {
    float targetFrom = 0, targetTo = 0, rewardFrom = 0, rewardTo = 0, elapsed = 0;
    std::optional<bool> endView;  // the view current at the end; none when fading out
  };
  std::optional<Fade> m_fade;
  engine::Handle<engine::Animator> m_animator;
  engine::Subscription m_rewardWaitEvent;
};

class SubTargetManager {
 public:
  SubTargetManager(FlowContext& ctx, MoveCountManager& moves, SpecialGauge& gauge, WaveManager& waves)
      : m_ctx(ctx), m_moves(moves), m_gauge(gauge), m_waves(waves) {}

  // Once per scene: the consumed-move stream (it lives across retries).
  void SubscribeMoves();
  void Initialize(const board::LevelData& level, const board::ResultType* result);
  void SetSubTarget(std::unique_ptr<SubTarget> subTarget);
  void OnConsumeMove();
  void OnDestroyedElement(const board::BoardElement* element);
  void TryIncreaseTargetCount();
  void TryApplyReward();

  bool IsReplacable(const board::Slot* slot) const;
  bool IsReplacableToColorSweepBomb(const board::Slot* slot) const;
  // Up to n distinct replaceable slots, preferred positions first.
  std::vector<board::Slot*> ChooseRewardSlots(int n);

  SubTarget* CurrentSubTarget() const { return m_current.get(); }
  bool IsReadyReward = false;
  SubTargetWindow Window;
  int CometsInFlight() const { return m_comets; }

 private:
  bool IsDecided() const { return m_result && *m_result != board::ResultType::Undecided; }
  void Proceed();
  void EndReadyReward();

  FlowContext& m_ctx;
  MoveCountManager& m_moves;
  SpecialGauge& m_gauge;
  WaveManager& m_waves;
  const board::LevelData* m_level = nullptr;
  const board::ResultType* m_result = nullptr;
  std::unique_ptr<SubTarget> m_current;
  engine::CompositeDisposable m_disposer;
  engine::CompositeDisposable m_moveDisposer;
  int m_comets = 0;
};

}  // namespace puzzle::flow
