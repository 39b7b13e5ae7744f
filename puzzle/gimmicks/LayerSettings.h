#pragma once
// Tuning values of the obstacle layers and special pieces, what they need of the level's targets, and the
// one-shot timer they share. The settings and the level hooks live in the engine's service registry, so each
// test's engine starts from the defaults and the level flow plugs in its own targets without changes here.
#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "puzzle/board/BoardTypes.h"

namespace puzzle::board {
class BoardElement;
}

namespace puzzle::gimmicks {

struct LayerSettings {
  float DurableGimmickInvincibleTime = 0.3f;  // seconds after a hit that leaves hit points
  float FrontLayerRemoveDuration = 0.1f;      // seconds from a front layer's destruction to its end
  float BackLayerDestroyDuration = 0.2f;      // seconds of a back layer's destroy animation
  float BottomLayerDestroyDuration = 0.3f;
  float JuiceDestroyDuration = 0.3f;
  float RiverSlideWait = 0.2f;  // seconds after a spent move before the river may slide
  float RiverSlideSpeed = 6.0f;  // board units per second
  int DiamondCountDownMiniOnBoardStable = 3, DiamondCountDownMaxOnBoardStable = 6;
  int DiamondCountDownMini = 8, DiamondCountDownMax = 12;
  int FruitsPileUpCoin = 5;  // bonus coins per pile level

  static LayerSettings& Instance() {
    auto& e = engine::Engine::Current();
    if (auto* s = e.GetService<LayerSettings>()) return *s;
    return *e.SetService<LayerSettings>(std::make_shared<LayerSettings>());
  }
};

// What the layers and special pieces ask of the level's targets. Without a level flow nothing is counted
// and no wave wants diamonds.
class ILayerTargets {
 public:
  virtual ~ILayerTargets() = default;
  // The number still needed by the current wave's first diamond-collecting main target, none without one.
  virtual std::optional<int> CollectDiamondRequired() const { return std::nullopt; }
  // A spread obstacle was added: the main target and the sub-target that would count it need one more.
  virtual void OnObstacleMultiplied(const board::BoardElement*) {}

  static ILayerTargets& Instance() {
    auto& e = engine::Engine::Current();
    if (auto* s = e.GetService<ILayerTargets>()) return *s;
    return *e.SetService<ILayerTargets>(std::make_shared<ILayerTargets>());
  }
};

// A delay on the engine's scaled clock, polled from an Update; cancelled by Cancel (on clear and re-rent) so
// a pooled object never fires a wait of its previous life.
class OneShotTimer {
 public:
  void Start(float seconds) { m_due = engine::Time::Get().time + seconds; }
  void Cancel() { m_due = -1; }
  bool IsRunning() const { return m_due >= 0; }
  // True once, on the first poll at or after the due time.
  bool Fire() {
    if (m_due < 0 || engine::Time::Get().time + 1e-9 < m_due) return false;
    m_due = -1;
    return true;
  }

 private:
  double m_due = -1;
};

}  // namespace puzzle::gimmicks
