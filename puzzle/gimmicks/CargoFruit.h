#pragma once
// The truck of the clear sequence and the fruit pile in its cargo. The truck drives in, tells the level's
// script that it has arrived, and drives out and removes itself when the script asks; during bonus time the
// pile grows one level per so many bonus coins. The script sees the truck through a named target.
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "foundation/appstate/Services.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/gimmicks/ControlableFromJavaScript.h"

namespace puzzle::gimmicks {

// The level script's registry of named targets: the script bridge's one table.
using IScriptTargets = foundation::IScriptTargetRegistry;

// The truck's two clips: it drives in from the left by itself when created and out to the right when
// asked; each clip's end calls its handler, as the clip's end event would.
class TruckAnimator : public engine::Component {
 public:
  void StartInAnimation() { Play("Truck_in"); }
  // Called at the end of the drive-in clip.
  void OnInAnimationEnd();
  void StartOutAnimation() { Play("Truck_out"); }
  // Called at the end of the drive-out clip.
  void OnOutAnimationEnd() { m_onOutEnd.OnNext({}); }
  board::UnitStream OnOutAnimationEndObservable() { return m_onOutEnd.AsObservable(); }
  std::string State = "Truck_in";
  float InDuration = 1.0f, OutDuration = 0.8f;  // clip lengths, seconds
  float DriveDistance = 8.0f;                   // board units covered by each clip
  float Elapsed = 0;

 protected:
  void Update() override;

 private:
  void Play(const char* state);
  board::UnitSubject m_onOutEnd;
  bool m_ended = false;
};

// Its scene object is "TrackRoot", the name the scripts reach it by: StartOutAnimation() and the moves.
class Truck : public ControlableFromJavaScript {
 public:
  const foundation::ScriptBinding& GetBinding() const override;
  static constexpr const char* TargetName = "TrackRoot";
  void StartOutAnimation() {
    if (m_truckAnimator) m_truckAnimator->StartOutAnimation();
  }
  TruckAnimator* m_truckAnimator = nullptr;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Subscription m_outEnd;
};

class CargoFruits : public engine::Component {
 public:
  static constexpr int TopPileLevel = 4;
  // The level's clear coins were granted: the pile becomes visible.
  void OnLevelCoin() { IsPileShown = true; }
  // One bonus coin more, with the running count of bonus coins.
  void OnBonusCoin(int bonusCoinCount);
  int m_fruitsPileUpCoin = 5;
  int PileLevel = 0;
  bool IsPileShown = false;
  std::string PileState = "Fruits2_1";
};

}  // namespace puzzle::gimmicks
