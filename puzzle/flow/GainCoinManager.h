#pragma once
// The coins a cleared level pays: a fixed level coin by difficulty when bonus time starts, and one bonus
// coin per N plain pieces collected during bonus time (or estimated by its skip). After M bonus coins every
// piece colour is generated with equal weight.
#include <string>

#include "engine/Stream.h"
#include "puzzle/flow/FlowContext.h"
#include "puzzle/gimmicks/ControlableFromJavaScript.h"

namespace puzzle::flow {

// What the coin window shows.
struct GainCoinWindowState {
  bool IsShown = false;  // up from the clear screen's intro until the resource gain ends
  int CoinCount = 0;
  float GaugeFillAmount = 0;
  bool IsGaugeFilling = false;
  int PopUps = 0;
};

// The coin window's scene object, which the level's script reaches by its name. Its own show plays the
// entry animation where the script puts it without making it active: the clear screen does that.
class GainCoinWindow : public gimmicks::ControlableFromJavaScript {
 public:
  static constexpr const char* ObjectName = "GainCoinWindow";
  static constexpr const char* InState = "Clear_Coin_in1";
  void Show(engine::Vector3 pos) override;
  // "Show" (x, y, z), then the moves and turns of every script-driven object.
  const foundation::ScriptBinding& GetBinding() const override;
  std::string AnimatorState;
  int EntryPlays = 0;  // entry animations started

 protected:
  void Start() override { AddTargetToJSEngine(); }
};

class GainCoinManager {
 public:
  explicit GainCoinManager(FlowContext& ctx) : m_ctx(ctx) {}

  // Checks the scene's numbers: N above 0 and a level coin for the difficulty. False (logged) when not;
  // the level then pays no coins rather than dividing by zero.
  bool Setup(LevelDifficulty difficulty);
  void OnDestroyNormalPiece();
  void GainLevelCoin();
  void GainBonusCoin();
  void Skip(int destroyPieceCount);
  void FixWindow();

  int CoinCount = 0;
  int BonusCoinCount = 0;
  bool IsAddedGeneratePieceColor = false;
  int DestroyedNormalPieceCount = 0;
  int DestroyNormalPieceCountToGainCoin() const { return m_ctx.settings.destroyNormalPieceCountToGainCoin; }
  int AddPieceTypeCoin() const { return m_ctx.settings.addPieceTypeCoin; }
  GainCoinWindowState Window;
  engine::Observable<int> OnGainLevelCoinObservable() { return m_onGainLevelCoin.AsObservable(); }
  engine::Observable<engine::Unit> OnGainBonusCoinObservable() { return m_onGainBonusCoin.AsObservable(); }

 private:
  void TryStartFillAnimation(int pieceCount);
  void OnFilled();
  FlowContext& m_ctx;
  bool m_valid = false;
  int m_levelCoin = 0;
  engine::Subject<int> m_onGainLevelCoin;
  engine::Subject<engine::Unit> m_onGainBonusCoin;
};

}  // namespace puzzle::flow
