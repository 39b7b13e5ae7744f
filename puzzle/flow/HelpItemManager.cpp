/*
 * Carries a help item from the icon tap to its effect. The tap selects an item, slots touched on
 * the board reach that item through the manager, and its Fire spends one and starts the effect.
 * The item then emits on its fire stream, which the manager answers by closing the window; closing
 * deselects the item and clears its firing flag. While that flag is set, the manager turns away
 * further slots, icon taps and clicks on the window button.
 */
#include "puzzle/flow/HelpItemManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/tween/Tween.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/Capabilities.h"
#include "puzzle/board/Layers.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/PieceState.h"
#include "puzzle/board/PlayerControl.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/StalemateManager.h"
#include "puzzle/flow/LevelScriptTargets.h"
#include "puzzle/flow/JSTriggerManager.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/PlayerStock.h"
#include "puzzle/flow/SoundName.h"

namespace puzzle::flow {

namespace {
// Without a current wave this gives a shared empty list, so callers can loop without a check.
// Otherwise the reference points into the wave and must not be kept longer than it.
const std::vector<board::Slot*>& WaveSlots(LevelFlow& flow) {
  static const std::vector<board::Slot*> none;
  return flow.waves.CurrentWave ? flow.waves.CurrentWave->Slots : none;
}
}  // namespace

// --- HelpItem ---

void HelpItem::Initialize() { ItemCount = PlayerStock::Get(ItemName()); }

bool HelpItem::IsItemSelectable() const {
  auto* board = FlowContext::Board();
  return board && board->IsBoardStable() && ItemCount > 0;
}

void HelpItem::Select() {
  IsSelected = true;
  PickupPiece();
}

// Deselecting is also what ends a firing. Until it runs, IsFiring stays set and the manager goes
// on ignoring input.
void HelpItem::Deselect() {
  IsSelected = false;
  IsFiring = false;
  DeactivatePiecePickup();
}

void HelpItem::PickupPiece() {
  PickedUpPieces = 0;
  for (auto* slot : WaveSlots(m_manager.flow))
    if (slot->GetPiece() && IsSelectableSlot(slot)) ++PickedUpPieces;
}

void HelpItem::DeactivatePiecePickup() { PickedUpPieces = 0; }

// Lowers the stock and the item's own copy of the count together, so the two stay in step. At 0 it
// returns before the analytics event, so nothing is reported that was not spent.
void HelpItem::ConsumeItem() {
  if (ItemCount <= 0) return;
  PlayerStock::Consume(ItemName(), 1, "Puzzle.UpdateItemNumberByUse");
  --ItemCount;
  auto& ctx = m_manager.flow.ctx;
  ctx.analytics.push_back(
      {"use_helpitem", ctx.app.PuzzleLevel, {{"level", std::to_string(ctx.app.PuzzleLevel)}, {"helpitem_name", ItemName()}}});
}

// --- scissors ---

bool ScissorsHelpItem::IsSelectableSlot(board::Slot* slot) const {
  if (!slot || !slot->GetPiece()) return false;
  auto* piece = slot->GetPiece();
  // The front layer on top takes the hit in the piece's place. Only that layer is asked when there
  // is one, even if the piece under it could be damaged.
  auto* top = piece->TopFrontLayer();
  if (top) return dynamic_cast<board::IDamagableByHelpItem*>(top) != nullptr;
  return dynamic_cast<board::IDamagableByHelpItem*>(piece) != nullptr;
}

void ScissorsHelpItem::SelectSlot(board::Slot* slot) {
  if (!IsSelectableSlot(slot)) return;
  SelectedSlot = slot;
  Fire();
}

// The item is spent and the script told at once, while the cut itself follows after
// cutDelaySeconds. IsFiring covers that gap, so a second touch cannot spend another item.
void ScissorsHelpItem::Fire() {
  IsFiring = true;
  ConsumeItem();
  engine::Handle<board::Slot> target(SelectedSlot);
  std::weak_ptr<int> life = m_life;
  // Two things can go away during the delay. If the item is gone, its members must not be touched,
  // so the life check comes first. If only the slot is gone, the damage is left out, but the sound
  // and m_onFire still come and the window closes.
  engine::tween::DelayedCall(cutDelaySeconds, [this, target, life] {
    if (life.expired()) return;
    if (auto* slot = target.Get())
      if (auto* board = FlowContext::Board()) board->DamageToSlotSurface(slot);
    FlowContext::PlaySe(SoundName::ScissorsCut);
    m_onFire.OnNext({});
  });
  FlowContext::SendScript(TriggerLine("onUseScissors"));
}

// --- glove ---

bool GloveHelpItem::IsSelectableSlot(board::Slot* slot) const {
  if (!slot || !slot->GetPiece()) return false;
  auto* piece = slot->GetPiece();
  if (!dynamic_cast<board::ISwappableByHelpItem*>(piece) || piece->TopFrontLayer()) return false;
  if (!Slot1) return true;
  if (slot == Slot1) return false;
  const bool collectable = dynamic_cast<board::ICollectable*>(piece) != nullptr;
  // A collectable piece in an ordinary slot may not be swapped into a collector, whichever of the
  // two is touched first. This line covers the collector touched first, the next one the piece
  // touched first.
  if (Slot1->IsCollector) return !collectable;
  if (dynamic_cast<board::ICollectable*>(Slot1->GetPiece()) && slot->IsCollector) return false;
  return true;
}

// Counts again under the rules for the second slot, so Slot1 must be set before the call. Slot1
// itself drops out of the count, since IsSelectableSlot refuses it.
void GloveHelpItem::UpdatePickupPieces() {
  if (!Slot1) return;
  PickedUpPieces = 0;
  for (auto* slot : WaveSlots(m_manager.flow))
    if (slot->GetPiece() && IsSelectableSlot(slot)) ++PickedUpPieces;
}

// The first accepted touch only places a glove; the second one fires. Touching the first slot
// again is refused and leaves it chosen.
void GloveHelpItem::SelectSlot(board::Slot* slot) {
  if (!IsSelectableSlot(slot)) return;
  if (!Slot1) {
    Slot1 = slot;
    UpdatePickupPieces();
    GlovesShown = 1;
    FlowContext::PlaySe(SoundName::PutGlove);
    return;
  }
  Slot2 = slot;
  GlovesShown = 2;
  FlowContext::PlaySe(SoundName::HelpItemMove);
  Fire();
}

void GloveHelpItem::Fire() {
  // Stands before ConsumeItem, so a piece that left its slot between the two touches costs no
  // item.
  if (!Slot1 || !Slot2 || !Slot1->GetPiece() || !Slot2->GetPiece()) return;
  IsFiring = true;
  ConsumeItem();
  auto exchange = std::make_shared<Exchange>();
  exchange->slot1 = Slot1;
  exchange->slot2 = Slot2;
  exchange->piece1 = Slot1->GetPiece();
  exchange->piece2 = Slot2->GetPiece();
  board::Piece* p1 = exchange->piece1.Get();
  board::Piece* p2 = exchange->piece2.Get();
  // Both goals are read before either piece moves. With p1 at x 1 and p2 at x 4, p1 heads for 4
  // and p2 for 1.
  const auto to1 = p2->transform()->position();
  const auto to2 = p1->transform()->position();
  const float duration = m_manager.SwapDuration;
  for (auto [piece, to] : {std::pair{p1, to1}, std::pair{p2, to2}}) {
    piece->State().TryChangeState(board::PieceStateType::HelpItemSwapping);
    engine::Handle<board::Piece> carried(piece);
    std::weak_ptr<int> life = m_life;
    engine::tween::Move(piece->transform(), to, duration).SetEase(engine::Ease::Linear).OnComplete([this, carried, exchange, life] {
      if (auto* p = carried.Get()) {
        p->State().TryChangeState(board::PieceStateType::HelpItemSwappingEnd);
        p->transform()->SetLocalPosition({0, 0, 0});
      }
      // The piece's own state is finished even when the item is gone. Only this follow-up uses the
      // item, so only it depends on m_life.
      if (!life.expired()) OnPieceArrived(exchange);
    });
  }
}

// Called once for each piece, and does its work on the second call, when arrived reaches 2. Both
// tween callbacks share the Exchange, which keeps it alive until the later one has run.
void GloveHelpItem::OnPieceArrived(const std::shared_ptr<Exchange>& exchange) {
  if (++exchange->arrived < 2) return;
  board::Slot* s1 = exchange->slot1.Get();
  board::Slot* s2 = exchange->slot2.Get();
  board::Piece* p1 = exchange->piece1.Get();
  board::Piece* p2 = exchange->piece2.Get();
  auto* board = FlowContext::Board();
  // Exchange only what is still where the exchange found it.
  if (board && s1 && s2 && p1 && p2 && s1->GetPiece() == p1 && s2->GetPiece() == p2) {
    board->ExchangePieces(s1, s2, false);
    for (auto* slot : {s1, s2})
      if (auto* fallable = dynamic_cast<board::IFallable*>(slot->GetPiece())) fallable->StartLanding();
    ++Exchanges;
  } else {
    engine::Log::Warn("glove: the exchange's slots or pieces went away; nothing is exchanged");
    // The surviving pieces are still landed when nothing is exchanged, but only those in the state
    // set at the end of their move. A piece that has gone on to another state is left alone.
    for (auto* p : {p1, p2})
      if (p && p->StateType() == board::PieceStateType::HelpItemSwappingEnd)
        if (auto* fallable = dynamic_cast<board::IFallable*>(p)) fallable->StartLanding();
  }
  GlovesShown = 0;
  // Sent whether or not the exchange took place, so the window closes and the item does not stay
  // in its firing state.
  m_onFire.OnNext({});
  FlowContext::SendScript(TriggerLine("onUseGlove"));
}

void GloveHelpItem::Deselect() {
  HelpItem::Deselect();
  // IsSelectableSlot takes a null Slot1 to mean that the first slot is being chosen, so it has to
  // be null again before the next selection counts its pieces.
  Slot1 = nullptr;
  Slot2 = nullptr;
  GlovesShown = 0;
}

// --- fan ---

void FanHelpItem::Select() {
  IsSelected = true;
  Fire();
}

void FanHelpItem::Fire() {
  IsFiring = true;
  ConsumeItem();
  // The reshuffle locks control, which closes the window and ends this use's selection.
  if (auto* stalemate = board::StalemateManager::Instance()) {
    stalemate->ExecuteRelocate();
    ++Reshuffles;
  } else {
    engine::Log::Warn("fan: no stalemate manager; nothing is reshuffled");
  }
  // Reached with or without a reshuffle, so the use ends the same way in both cases.
  m_onFire.OnNext({});
  FlowContext::SendScript(TriggerLine("onUseFan"));
}

// --- manager ---

HelpItemManager::HelpItemManager(LevelFlow& f) : flow(f) {}
// The subscriptions call back into this object, so they are cut before its members are destroyed.
HelpItemManager::~HelpItemManager() {
  m_disposer.Dispose();
  m_itemDisposer.Dispose();
  ReleaseScriptNames(this);
}

const foundation::ScriptBinding& HelpItemManager::GetBinding() const {
  using M = HelpItemManager;
  using foundation::ScriptArguments;
  using foundation::ScriptResult;
  // Makes a script setter out of a bool member. The binding is static and shared by all instances,
  // so the handler keeps only the member pointer and gets the instance as m on each call.
  auto flag = [](bool M::*member) {
    return [member](M& m, const ScriptArguments& args) {
      m.*member = args.Get<bool>(0);
      return ScriptResult();
    };
  };
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("HelpItemManager")
          .Op("ToggleWindow", &M::ToggleWindow)
          .Op("DeactivateWindow", &M::DeactivateWindow)
          .Op("GetItemNumber", &M::GetItemNumber, {"itemName"})
          .Op("LockAllControl", &M::LockAllControl)
          .Op("UnlockAllControl", &M::UnlockAllControl)
          .Custom<M>("SetWindowTogglable", {"value"}, flag(&M::IsWindowTogglable))
          .Custom<M>("SetSlotSelectable", {"value"}, flag(&M::IsSlotSelectable))
          .Custom<M>("SetWindowButtonInteractable", {"value"}, flag(&M::IsWindowButtonInteractable))
          .Op("SetHelpItemButtonInteractable", &M::SetHelpItemButtonInteractable, {"itemName", "value"})
          .Property<M, bool>("IsWindowActive", [](M& m) { return m.IsWindowActive; })
          .Property<M, bool>("IsWindowButtonInteractable", [](M& m) { return m.IsWindowButtonInteractable; })
          .Field("SwapDuration", &M::SwapDuration);
  return binding;
}

// Can be called again: m_disposer is cleared first, so a touch is not handled twice. The items'
// own subscriptions sit in m_itemDisposer and outlast this. PlayerControl has to exist by now for
// touched slots to arrive.
void HelpItemManager::Subscribe() {
  ClaimScriptName(this, TargetName);
  m_disposer.Clear();
  m_disposer.Add(flow.OnLevelInitializeObservable().Subscribe([this](const board::LevelData* const&) { OnLevelInitialize(); }));
  if (auto* control = board::PlayerControl::Instance())
    m_disposer.Add(control->OnTouchSlotObservable().Subscribe([this](board::Slot* const& slot) { SelectSlot(slot); }));
  m_disposer.Add(flow.result.OnClearObservable().Subscribe([this](const engine::Unit&) { DeactivateWindow(); }));
}

void HelpItemManager::OnLevelInitialize() {
  IsWindowActive = false;
  if (SelectingItem) SelectingItem->Deselect();
  SelectingItem = nullptr;
  // Later level starts stop here, which keeps the items and their single subscription to
  // OnFireObservable. Without it each retry would add three more items.
  if (!HelpItems.empty()) return;
  for (const char* name : {HelpItemName_Scissors, HelpItemName_Glove, HelpItemName_Fan}) {
    HelpItem* item = GenerateItem(name);
    if (!item) continue;
    m_itemDisposer.Add(item->OnFireObservable().Subscribe([this](const engine::Unit&) { DeactivateWindow(); }));
  }
}

const char* HelpItemManager::BannedItemName(int banId) {
  switch (banId) {
    case 1: return HelpItemName_Scissors;
    case 2: return HelpItemName_Glove;
    case 3: return HelpItemName_Fan;
    // The empty name equals no item's name, so an unknown id bans nothing.
    default: return "";
  }
}

HelpItem* HelpItemManager::GenerateItem(const std::string& itemName) {
  std::unique_ptr<HelpItem> item;
  if (itemName == HelpItemName_Scissors) item = std::make_unique<ScissorsHelpItem>(*this);
  else if (itemName == HelpItemName_Glove) item = std::make_unique<GloveHelpItem>(*this);
  else if (itemName == HelpItemName_Fan) item = std::make_unique<FanHelpItem>(*this);
  else return nullptr;
  HelpItem* made = item.get();
  HelpItems.push_back(std::move(item));
  // Has to wait for the finished object: Initialize calls the virtual ItemName, which would not
  // reach the derived class from the base constructor.
  made->Initialize();
  if (const board::LevelData* level = flow.CurrentLevel())
    for (int id : level->m_bannedHelpItemTypes)
      if (made->ItemName() == BannedItemName(id)) made->IsButtonInteractable = false;
  return made;
}

HelpItem* HelpItemManager::Find(const std::string& itemName) const {
  for (const auto& item : HelpItems)
    if (item->ItemName() == itemName) return item.get();
  return nullptr;
}

// Tests no lock, so a script call works even while IsWindowTogglable is false. The locks are
// tested in OnWindowButtonClick.
void HelpItemManager::ToggleWindow() {
  if (!IsWindowActive) IsWindowActive = true;
  else DeactivateWindow();
}

// Does not call off a cut or exchange already started; that runs on and comes back here through
// m_onFire. A repeated call finds no selection and changes nothing more.
void HelpItemManager::DeactivateWindow() {
  IsWindowActive = false;
  if (SelectingItem) SelectingItem->Deselect();
  SelectingItem = nullptr;
}

void HelpItemManager::SelectSlot(board::Slot* slot) {
  if (!IsWindowActive || !IsSlotSelectable || !SelectingItem || !slot || SelectingItem->IsFiring) return;
  SelectingItem->SelectSlot(slot);
}

int HelpItemManager::GetItemNumber(const std::string& itemName) const { return PlayerStock::Get(itemName); }

// An open window and the current selection stay as they are, but touched slots no longer reach the
// item.
void HelpItemManager::LockAllControl() {
  IsWindowTogglable = false;
  for (auto& item : HelpItems) item->IsButtonInteractable = false;
  IsSlotSelectable = false;
}

void HelpItemManager::UnlockAllControl() {
  IsWindowTogglable = true;
  for (auto& item : HelpItems) item->IsButtonInteractable = true;
  IsSlotSelectable = true;
}

void HelpItemManager::SetHelpItemButtonInteractable(const std::string& itemName, bool value) {
  for (auto& item : HelpItems)
    if (item->ItemName() == itemName) item->IsButtonInteractable = value;
}

void HelpItemManager::OnWindowButtonClick() {
  if (!IsWindowTogglable || !IsWindowButtonInteractable) return;
  if (SelectingItem && SelectingItem->IsFiring) return;
  // The sound has to be picked before ToggleWindow flips IsWindowActive.
  FlowContext::PlaySe(IsWindowActive ? SoundName::SystemWindowClose : SoundName::SystemWindowOpen);
  FlowContext::SendScript(TriggerLine("onTapHelpItemButton"));
  ToggleWindow();
}

void HelpItemManager::OnIconTap(HelpItem* item) {
  if (!item || !item->IsButtonInteractable) return;
  FlowContext::PlaySe(SoundName::SystemButtonTap);
  if (SelectingItem && SelectingItem->IsFiring) return;
  // Tested before the old selection is dropped, so tapping an item with none left keeps the
  // current one selected.
  if (!item->IsItemSelectable()) return;
  if (SelectingItem) {
    HelpItem* was = SelectingItem;
    was->Deselect();
    SelectingItem = nullptr;
    // A tap on the item already selected only deselects it; a tap on another one goes on to select
    // that.
    if (was == item) return;
  }
  // Must be set before Select, because the fan fires inside it and closes the window, which sets
  // SelectingItem back to null. Set afterwards, it would point to an item whose use is over.
  SelectingItem = item;
  item->Select();
}

}  // namespace puzzle::flow
