#pragma once
// The level scene's flow in one place: every manager of the level flow, the game cycle that puts a level's
// steps in order (initialise, preview, start screen, play, clear or game over, retry, return), and the
// board's and gimmicks' view of it (it is their level-flow service).
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/Stream.h"
#include "foundation/core/ScriptBinding.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/LevelData.h"
#include "puzzle/flow/BonusTime.h"
#include "puzzle/flow/FlowContext.h"
#include "puzzle/flow/GainCoinManager.h"
#include "puzzle/flow/JSTriggerManager.h"
#include "puzzle/flow/LevelScene.h"
#include "puzzle/flow/MoveAndResult.h"
#include "puzzle/flow/SpecialGauge.h"
#include "puzzle/flow/SubTargetManager.h"
#include "puzzle/flow/TutorialFilterTilemap.h"
#include "puzzle/flow/Waves.h"

#if MT_HAS_GIMMICKS
#include "puzzle/gimmicks/CargoFruit.h"
#include "puzzle/gimmicks/GimmickServices.h"
#include "puzzle/gimmicks/LayerSettings.h"
#endif

namespace puzzle::flow {

class LevelFlow;

// The screen that shows the main targets after the preview; closes when the start balloon ends.
class StartScreen {
 public:
  explicit StartScreen(LevelFlow& flow) : m_flow(flow) {}
  void Activate();
  void Exit();
  bool IsShown = false;
  std::vector<MainTargetIcon> MainTargetIcons;
  engine::Observable<engine::Unit> OnExitObservable() { return m_onExit.AsObservable(); }

 private:
  LevelFlow& m_flow;
  engine::Subject<engine::Unit> m_onExit;
};

enum class GameoverType : int { MoveCount0 = 0 };

// The clear screen's intro: the right bar and the gauge bar leave, the clear telop and the coin window come
// up and the truck drives in; it ends at the skip button or when bonus time starts.
struct IntroPhase {
  bool IsActive = false;
  std::string RightUIState;       // "RightBar_out" once the intro ran
  std::string SPGaugeUIState;     // "SP_out"
  bool IsCoinWindowShown = false;
  bool IsClearTelopShown = false;
  std::string ClearTelopState;    // "TelopClear_out" once taken out
};

// The clear telop's scene object, which the level's script may show, move and turn by its name from the
// scene's start; the clear screen makes it active with the intro.
class ClearTelop : public gimmicks::ControlableFromJavaScript {
 public:
  static constexpr const char* ObjectName = "ClearTelop";

 protected:
  void Awake() override { AddTargetToJSEngine(); }
};

// The clear screen: the intro with the truck, bonus time, the player side's stars and coins, and the talk;
// the field comes back when the level's talk has ended.
class ClearScreen {
 public:
  explicit ClearScreen(LevelFlow& flow) : m_flow(flow) {}
  ~ClearScreen();
  void Activate();
  // Back to before the level's first clear (a retry).
  void Reset();
  // The skip button of the intro, and the start of bonus time.
  void ExitIntroPhase();
  // The level's talk has ended: the clear screen ends and the game returns to the field.
  void OnTalkEnd();
  bool IsActive = false;
  bool IsTalking = false;
  bool IsFinished = false;
  IntroPhase Intro;
  // The truck while it stands (it removes itself after driving out), and whether it left with its cargo.
  engine::Handle<gimmicks::Truck> TruckObject;
  engine::Handle<gimmicks::CargoFruits> Cargo;
  bool TruckLeft = false;
  int CargoPileLevel = 0;

 private:
  void CreateTruck();
  LevelFlow& m_flow;
  engine::Subscription m_exit;
  engine::CompositeDisposable m_truckDisposer;
};

// The game-over screen until the full sequence lands: a continue adds moves and reopens play; otherwise
// the failure is booked.
class GameOverScreen {
 public:
  explicit GameOverScreen(LevelFlow& flow) : m_flow(flow) {}
  void Activate(GameoverType type);
  void Continue(int addMoves);
  void GiveUp();
  bool IsActive = false;
  bool IsFinished = false;

 private:
  LevelFlow& m_flow;
};

class GameCycleTarget;

class LevelFlow : public board::ILevelFlow
#if MT_HAS_GIMMICKS
    ,
                  public gimmicks::IGimmickLevel,
                  public gimmicks::ILayerTargets
#endif
{
 public:
  LevelFlow();
  ~LevelFlow() override;
  // Gives up the script names of the flow's parts (its session ends; the flow itself may live on).
  void ReleaseScriptTargets();

  // --- the game cycle ---
  // Scene start: the script scene, then (once the script is ready) the level loaded before the scene opened.
  void Begin(const board::LevelData* level, std::string mimletName = "");
  void StartLevel(const board::LevelData& level);
  void CreateLevelFromLevelData(const board::LevelData& level);
  void OnFinishStartPhaseWaveCameraMoves();
  void Retry();
  void TryReturnToHomeScene();
  void ActivateClearScreen() { clearScreen.Activate(); }
  void ActivateGameoverScreen() {
    if (onActivateGameoverScreen) onActivateGameoverScreen();
    else gameOverScreen.Activate(GameoverType::MoveCount0);
  }
  // The player side's failure path and clear talk, when one is installed.
  std::function<void()> onActivateGameoverScreen;
  std::function<void()> onSendTalkTrigger;
  // The player side's star and coin presentation after bonus time; it calls `done` when it is over.
  std::function<void(std::function<void()> done)> onGainResource;
  std::function<bool()> isHelpItemWindowActive;
  std::function<void()> deactivateHelpItemWindow;
  bool IsHelpItemWindowActive() const override { return isHelpItemWindowActive && isHelpItemWindowActive(); }
  void DeactivateHelpItemWindow() override {
    if (deactivateHelpItemWindow) deactivateHelpItemWindow();
  }
  bool IsDemoMode() const { return false; }
  bool IsReturningToField = false;
  std::function<bool()> scriptReady;         // the script scene reported ready (true when none is set)
  std::function<void()> onReturnToHome;      // the scene trigger "ToHome"
  engine::Observable<engine::Unit> OnRetryObservable() { return m_onRetry.AsObservable(); }
  engine::Observable<engine::Unit> OnEnablePlayerControlObservable() { return m_onEnableControl.AsObservable(); }
  const board::LevelData* CurrentLevel() const { return m_level; }
  std::string MimletName;

  FlowContext ctx;
  board::PuzzleSettings boardSettings;
  WaveManager waves{ctx};
  MoveCountManager moves{ctx};
  ResultManager result{ctx, moves};
  JSTriggerManager triggers;
  SpecialGauge gauge{ctx, waves};
  SubTargetManager subTargets{ctx, moves, gauge, waves};
  GainCoinManager coins{ctx};
  BonusTimeManager bonusTime{ctx, moves, waves, coins};
  StartScreen startScreen{*this};
  ClearScreen clearScreen{*this};
  GameOverScreen gameOverScreen{*this};
  MainCamera mainCamera;
  BlackFilter blackFilter;
  // The level scene's objects that the script drives by name, made with the scene's first level.
  engine::Handle<ClearTelop> clearTelop;
  engine::Handle<GainCoinWindow> coinWindow;
  engine::Handle<TutorialFilterTilemap> tutorialFilter;
  BackgroundImage background;

  // --- the board's level-flow service ---
  board::PuzzleSettings& Settings() override { return boardSettings; }
  engine::Observable<const board::LevelData*> OnLevelInitializeObservable() override { return m_levelInit.AsObservable(); }
  board::ResultType GetResultType() const override { return result.ResultType; }
  const std::vector<board::Slot*>* CurrentWaveSlots() const override;
  void SetWaveSlots() override { waves.SetWaveSlots(); }
  void ProvideTargetElement(board::BoardElement* element) override { waves.ProvideTargetElement(element); }
  bool IsBonusTimeActive() const override { return bonusTime.IsActive; }
  engine::Observable<engine::Unit> OnBonusTimeActivateObservable() override { return bonusTime.OnActivateObservable(); }
  bool IsSendGenerateBombTrigger() const override { return triggers.IsSendGenerateBombTrigger; }
  std::string GenerateBombTriggerName() const override { return EscapeScriptString(triggers.GenerateBombTriggerName); }
  void SendGenerateBombTrigger() override;
  bool IsSendGeneratingBombTrigger() const override { return triggers.IsSendGeneratingBombTrigger; }
  void SendGeneratingBombTrigger(PieceType type) override { triggers.SendGeneratingBombTrigger(type); }
  void TryApplySubTargetReward() override { subTargets.TryApplyReward(); }
  void GenerateSpecialBombIfExist() override { gauge.GenerateSpecialBombIfExist(); }
  engine::Vector3 WorldToSystemCanvas(engine::Vector3 world) const override { return mainCamera.WorldToSystemCanvas(world); }
  int RemainMove() const override { return moves.RemainMove(); }
  void ConsumeMove() override { moves.ConsumeMove(); }
  engine::Observable<engine::Unit> OnConsumeMoveObservable() override { return moves.OnConsumeMoveObservable(); }
  void OnStalemateUnresolved() override { result.FailByStalemate(); }
  bool IsSendMatchTrigger() const override { return triggers.IsSendMatchTrigger; }
  std::string MatchTriggerName() const override { return EscapeScriptString(triggers.MatchTriggerName); }

#if MT_HAS_GIMMICKS
  // --- the gimmicks' view ---
  bool IsSpecialGaugeIncreasable() const override { return gauge.IsGaugeIncreasable; }
  float SpecialGaugeIncreaseRate() const override { return gauge.GaugeIncreaseRate; }
  void IncreaseSpecialGauge(board::Piece* bomb) override;
  bool IsSendDetonateBombTrigger() const override { return triggers.IsSendDetonateBombTrigger; }
  void SendDetonateBombTrigger(PieceType type, engine::Vector2Int cell) override {
    triggers.SendDetonateBombTrigger(type, cell);
  }
  std::vector<gimmicks::MissileTargetData> OpenMainTargets() const override;
  std::optional<gimmicks::MissileTargetData> CurrentSubTarget() const override;
  bool IsMainTargetPiece(const board::Piece* piece) const override;
  int PuzzleLevel() const override { return ctx.app.PuzzleLevel; }

  // --- the layers' and special pieces' view of the targets ---
  std::optional<int> CollectDiamondRequired() const override;
  void OnObstacleMultiplied(const board::BoardElement* element) override;
#endif

  // The difficulty modulator's view of the player's stored values: copied in before a level initialises
  // and back after each change (level start, clear, booster use).
  void PushDifficultyRecord();
  void PullDifficultyRecord();
  // A booster was consumed at the first move: the difficulty point moves.
  void OnBoosterConsumed();

  // Installs this flow as the current engine's level-flow (and gimmick-level) service.
  static std::shared_ptr<LevelFlow> Install();

 private:
  void SubscribeOnce();
  const board::LevelData* m_level = nullptr;
  engine::Subject<const board::LevelData*> m_levelInit;
  engine::Subject<engine::Unit> m_onRetry;
  engine::Subject<engine::Unit> m_onEnableControl;
  engine::CompositeDisposable m_sceneDisposer;
  engine::Subscription m_readyHook;
  // The level's script reaches the cycle through this target, "GameCycle", from the scene start on.
  engine::Handle<GameCycleTarget> m_cycleTarget;
  bool m_subscribed = false;
};

// The level's script partner until downloaded scripts run: records every line sent (tests read them) and
// answers the lines a level relies on: "preStart" dismisses the start balloon after a moment, "clear" opens
// the clear screen, "gameover" the game-over screen.
class DefaultLevelScript : public board::IScriptBridge {
 public:
  void Send(const std::string& jsCode) override;
  std::vector<std::string> sent;
  LevelFlow* flow = nullptr;
  float balloonSeconds = 1.0f;
  bool answer = true;
};

// The script target "GameCycle": what a story script may call on the level's cycle. It stays with the scene
// and is handed to the next cycle that starts there.
class GameCycleTarget : public engine::Component, public foundation::IScriptTarget {
 public:
  const foundation::ScriptBinding& GetBinding() const override;
  void ActivateClearScreen();
  void ActivateGameoverScreen();
  bool IsDemoMode() const { return false; }
  void Retry();
  void TryReturnToHomeScene();
  bool IsReturningToField() const;

  LevelFlow* flow = nullptr;
};

}  // namespace puzzle::flow
