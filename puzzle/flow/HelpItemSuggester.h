#pragma once
// Points the player to the scissors when one cut would finish the level: few moves left, scissors owned,
// one open main target of the current wave needing one more element, and a slot where a single cut supplies
// it. Checked at every board-stable moment and after a continue; hidden when the board moves, at level
// start, at clear and at failure.
#include <functional>
#include <vector>

#include "engine/Disposable.h"
#include "foundation/core/ScriptBinding.h"
#include "engine/Math.h"

namespace puzzle::flow {

class LevelFlow;

// A tile of the board's bottom layer as the suggester sees it.
struct SuggesterBottomLayer {
  bool isUnearthable = true;
  bool isDestroyable = true;
  std::vector<engine::Vector2Int> positions;
};

// The scripts reach it as "HelpItemSuggester".
class HelpItemSuggester : public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "HelpItemSuggester";
  const foundation::ScriptBinding& GetBinding() const override;
  static constexpr int MaxRemainMove = 3;
  static constexpr const char* ItemName = "Help_scissors";

  explicit HelpItemSuggester(LevelFlow& flow);
  ~HelpItemSuggester() override;
  // Subscribes to the level start, clear, failure and the board's stable and unstable moments.
  void Subscribe();
  void ActivateEffect();
  void DeactivateEffect();
  bool IsSuggest() const;

  bool IsActive = false;
  int Activations = 0;  // entry animations played
  // Whether the help-item window's button is usable (the script may switch it off); true when unset.
  std::function<bool()> isWindowButtonInteractable;
  // The bottom layers of the board in list order; none without the layer gimmicks.
  std::function<std::vector<SuggesterBottomLayer>()> bottomLayers;

 private:
  LevelFlow& m_flow;
  engine::CompositeDisposable m_disposer;
};

}  // namespace puzzle::flow
