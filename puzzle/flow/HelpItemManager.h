#pragma once
// Help items the player spends during play: the scissors hit one slot's surface, the glove exchanges two
// pieces anywhere on the board, the fan reshuffles the current wave at once. Using one takes one from the inventory, costs no move and closes the item
// window. The manager holds the window, the selection and the locks the level's script may set; the items
// are made at the first level start of the scene and keep their counts across retries.
#include <memory>
#include <string>
#include <vector>

#include "engine/Disposable.h"
#include "foundation/core/ScriptBinding.h"
#include "engine/Handle.h"
#include "engine/Stream.h"

namespace puzzle::board {
class Piece;
class Slot;
}  // namespace puzzle::board

namespace puzzle::flow {

class HelpItemManager;
class LevelFlow;

class HelpItem {
 public:
  explicit HelpItem(HelpItemManager& manager) : m_manager(manager) {}
  virtual ~HelpItem() = default;
  virtual std::string ItemName() const = 0;
  virtual void SelectSlot(board::Slot* slot) = 0;
  virtual void Select();
  virtual void Deselect();
  virtual void Fire() = 0;
  virtual bool IsSelectableSlot(board::Slot* slot) const = 0;

  void Initialize();
  bool IsItemSelectable() const;
  void ConsumeItem();
  // The pieces the item can act on are lifted above the dim (their count; tests read it).
  void PickupPiece();
  void DeactivatePiecePickup();

  int ItemCount = 0;
  bool IsSelected = false;
  bool IsFiring = false;
  bool IsButtonInteractable = true;
  int PickedUpPieces = 0;
  engine::Observable<engine::Unit> OnFireObservable() { return m_onFire.AsObservable(); }

 protected:
  HelpItemManager& m_manager;
  engine::Subject<engine::Unit> m_onFire;
  // Delayed steps hold this weakly and do nothing once the item is gone.
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

class ScissorsHelpItem : public HelpItem {
 public:
  using HelpItem::HelpItem;
  std::string ItemName() const override { return "Help_scissors"; }
  void SelectSlot(board::Slot* slot) override;
  void Fire() override;
  bool IsSelectableSlot(board::Slot* slot) const override;
  board::Slot* SelectedSlot = nullptr;
  float cutDelaySeconds = 0.5f;
};

class GloveHelpItem : public HelpItem {
 public:
  using HelpItem::HelpItem;
  std::string ItemName() const override { return "Help_glove"; }
  void SelectSlot(board::Slot* slot) override;
  void Fire() override;
  void Deselect() override;
  bool IsSelectableSlot(board::Slot* slot) const override;
  void UpdatePickupPieces();
  board::Slot* Slot1 = nullptr;
  board::Slot* Slot2 = nullptr;
  int GlovesShown = 0;
  int Exchanges = 0;  // exchanges completed

 private:
  // The two slots and pieces of a running exchange, taken when it starts: a window closed meanwhile forgets
  // Slot1 and Slot2, and a scene torn down meanwhile kills the objects (the handles then read null).
  struct Exchange {
    engine::Handle<board::Slot> slot1, slot2;
    engine::Handle<board::Piece> piece1, piece2;
    int arrived = 0;
  };
  void OnPieceArrived(const std::shared_ptr<Exchange>& exchange);
};

// Acts on selection: the pieces of the current wave are relocated like a stalemate reshuffle. It has no
// slot to pick, so nothing is lifted above the dim.
class FanHelpItem : public HelpItem {
 public:
  using HelpItem::HelpItem;
  std::string ItemName() const override { return "Help_fan"; }
  void SelectSlot(board::Slot*) override {}
  void Select() override;
  void Fire() override;
  bool IsSelectableSlot(board::Slot*) const override { return false; }
  int Reshuffles = 0;  // reshuffles started
};

// The scripts reach it as "HelpItemManager" (a slot is the board's to hand over, not the scripts').
class HelpItemManager : public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "HelpItemManager";
  const foundation::ScriptBinding& GetBinding() const override;
  static constexpr const char* HelpItemName_Scissors = "Help_scissors";
  static constexpr const char* HelpItemName_Glove = "Help_glove";
  static constexpr const char* HelpItemName_Fan = "Help_fan";

  explicit HelpItemManager(LevelFlow& flow);
  ~HelpItemManager();
  void Subscribe();

  void ToggleWindow();
  void DeactivateWindow();
  void SelectSlot(board::Slot* slot);
  int GetItemNumber(const std::string& itemName) const;
  void LockAllControl();
  void UnlockAllControl();
  void SetHelpItemButtonInteractable(const std::string& itemName, bool value);
  // The window button's click (sound, script trigger, toggle) and an icon's tap.
  void OnWindowButtonClick();
  void OnIconTap(HelpItem* item);

  bool IsWindowActive = false;
  bool IsWindowTogglable = true;
  bool IsSlotSelectable = true;
  bool IsWindowButtonInteractable = true;
  HelpItem* SelectingItem = nullptr;
  std::vector<std::unique_ptr<HelpItem>> HelpItems;
  float SwapDuration = 0.3f;
  HelpItem* Find(const std::string& itemName) const;
  // Makes the item of the name (null for any other name), appends it, reads its count and applies the
  // level's ban to its button.
  HelpItem* GenerateItem(const std::string& itemName);
  // Ban id of a level file to item name: 1 scissors, 2 glove, 3 fan; empty for any other id.
  static const char* BannedItemName(int banId);
  LevelFlow& flow;

 private:
  void OnLevelInitialize();
  engine::CompositeDisposable m_disposer;
  engine::CompositeDisposable m_itemDisposer;
};

}  // namespace puzzle::flow
