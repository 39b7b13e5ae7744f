#pragma once
// Waits while the settled board is left untouched, then points out a possible move: the best reach of the
// wave, its pieces playing the hint animation until the board moves again.
#include <string>
#include <vector>

#include "engine/Disposable.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"

namespace puzzle::board {

class Piece;
struct Reach;

class Suggester : public foundation::SingletonBehaviour<Suggester>, public foundation::IScriptTarget {
 public:
  float m_suggestWait = 5.0f;
  std::string m_onSuggestStartJSTrigger = "Suggest";
  float ErapsedTime = 0;
  bool IsSuggestable = true;
  bool IsSuggest = false;
  std::vector<Piece*> SuggestPieces;

  void StartSuggestCountdown();
  void ExitSuggest();
  void SetIsSuggestable(bool isSuggestable);
  // "Suggester": SetIsSuggestable(isSuggestable).
  const foundation::ScriptBinding& GetBinding() const override;
  void Initialize();
  void SuggestReach();
  float GetFallSlotAverage(const Reach& reach) const;

 protected:
  void AwakeChild() override;
  void Start() override;
  void OnDestroy() override;
  void FixedUpdate() override;

 private:
  engine::CompositeDisposable Disposer;
  engine::Subscription m_levelInit;
};

}  // namespace puzzle::board
