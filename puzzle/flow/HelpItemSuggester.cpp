/*
 * Decides whether one cut of the scissors would supply the last missing target, and keeps the
 * state of the hint. The checks on result, moves, stock and targets come first, so the board is
 * searched only when a single open target needs one more. The target's rough type then picks the
 * search: the wave's slots for pieces and their layers, or the list of bottom layers. A search
 * stops at the first fit and tells only that a cut exists, not where.
 */
#include "puzzle/flow/HelpItemSuggester.h"

#include "puzzle/board/BoardManager.h"
#include "puzzle/board/Capabilities.h"
#include "puzzle/board/Layers.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/flow/LevelScriptTargets.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/PlayerStock.h"
#include "puzzle/flow/SoundName.h"

namespace puzzle::flow {

namespace {
// An element that has no colour fits whatever colour the target asks for.
bool ColorFits(const board::BoardElement* e, ColorLabel color) {
  auto* colored = dynamic_cast<const board::IColored*>(e);
  return !colored || colored->GetColor() == color;
}
// An element without IDurable counts as finished by one hit, in line with the 1 that Durability
// returns for it.
bool OneHitFinishes(const board::BoardElement* e) {
  auto* durable = dynamic_cast<const board::IDurable*>(e);
  return !durable || durable->GetDurability() <= 1;
}
bool HelpDamageable(const board::BoardElement* e) { return dynamic_cast<const board::IDamagableByHelpItem*>(e); }
int Durability(const board::BoardElement* e) {
  auto* durable = dynamic_cast<const board::IDurable*>(e);
  return durable ? durable->GetDurability() : 1;
}

bool SearchSlots(const std::vector<board::Slot*>& slots, const TargetMasterData& row, board::BoardManager* board) {
  for (auto* slot : slots) {
    auto* piece = slot->GetPiece();
    switch (row.m_targetRoughType) {
      case TargetRoughType::DestroyPiece:
        // A front layer would take the cut instead of the piece, so a covered piece does not
        // count.
        if (piece && !piece->TopFrontLayer() && HelpDamageable(piece) && piece->GetObjectType() == row.m_targetObjectType &&
            ColorFits(piece, row.m_targetColor) && OneHitFinishes(piece))
          return true;
        break;
      case TargetRoughType::CollectPiece: {
        if (!piece || piece->TopFrontLayer() || piece->GetObjectType() != row.m_targetObjectType) break;
        if (slot->FallDestinations.empty()) break;
        // Here the cut goes to the piece below, not to the one to be collected. The first fall
        // destination must be a collector with no partition in the way, and the piece in it must
        // go in one hit to make room. An empty collector offers nothing to cut and does not count.
        const auto& dest = slot->FallDestinations.front();
        if (!dest.slot || !dest.slot->IsCollector) break;
        if (board && board->IsBanPieceMoveByPartition(slot->Position, dest.direction)) break;
        auto* under = dest.slot->GetPiece();
        if (under && !under->TopFrontLayer() && HelpDamageable(under) && OneHitFinishes(under)) return true;
        break;
      }
      case TargetRoughType::DestroyFrontLayer: {
        auto* layer = piece ? piece->TopFrontLayer() : nullptr;
        if (layer && HelpDamageable(layer) && layer->GetObjectType() == row.m_targetObjectType &&
            ColorFits(layer, row.m_targetColor) && OneHitFinishes(layer))
          return true;
        break;
      }
      case TargetRoughType::DestroyBackLayer: {
        auto* back = slot->m_backLayer;
        // The back layer is reached by cutting the piece over it, so a slot without a piece does
        // not count. The last hit is asked of the back layer, as that is the target.
        if (back && back->GetObjectType() == row.m_targetObjectType && piece && !piece->TopFrontLayer() &&
            HelpDamageable(piece) && dynamic_cast<board::IDamageableToBackLayer*>(piece) &&
            ColorFits(back, row.m_targetColor) && OneHitFinishes(back))
          return true;
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

// A layer fits when exactly one of its cells counts as cuttable and no cell rules it out. Cells
// whose back layer is gone are skipped. With four cells, three of them cleared and the last
// holding a piece and a back layer of durability 1, cuttable ends at 1 and the layer fits; a
// second such cell makes it 2 and fails.
bool SearchBottomLayers(const std::vector<SuggesterBottomLayer>& layers, board::BoardManager* board) {
  if (!board) return false;
  for (const auto& layer : layers) {
    if (!layer.isUnearthable) continue;
    bool failed = false;
    int cuttable = 0;
    for (auto cell : layer.positions) {
      auto* slot = board->GetSlot(cell);
      if (!slot || !slot->m_backLayer) continue;
      // A back layer with durability 2 would outlast the single cut, so the whole layer is given
      // up at once.
      if (!layer.isDestroyable || Durability(slot->m_backLayer) >= 2) { failed = true; break; }
      auto* piece = slot->GetPiece();
      if (!piece) continue;
      if (piece->TopFrontLayer() || !HelpDamageable(piece) || !dynamic_cast<board::IDamageableToBackLayer*>(piece) ||
          Durability(piece) >= 2) { failed = true; break; }
      if (++cuttable == 2) { failed = true; break; }
    }
    if (!failed && cuttable == 1) return true;
  }
  return false;
}
}  // namespace

HelpItemSuggester::HelpItemSuggester(LevelFlow& flow) : m_flow(flow) {}
HelpItemSuggester::~HelpItemSuggester() { ReleaseScriptNames(this); }

const foundation::ScriptBinding& HelpItemSuggester::GetBinding() const {
  using S = HelpItemSuggester;
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("HelpItemSuggester")
                                                       .Op("ActivateEffect", &S::ActivateEffect)
                                                       .Op("DeactivateEffect", &S::DeactivateEffect)
                                                       .Field("IsActive", &S::IsActive);
  return binding;
}

void HelpItemSuggester::Subscribe() {
  ClaimScriptName(this, TargetName);
  m_disposer.Clear();
  m_disposer.Add(m_flow.OnLevelInitializeObservable().Subscribe([this](const board::LevelData* const&) { DeactivateEffect(); }));
  m_disposer.Add(m_flow.result.OnClearObservable().Subscribe([this](const engine::Unit&) { DeactivateEffect(); }));
  m_disposer.Add(m_flow.result.OnFaliObservable().Subscribe([this](const engine::Unit&) { DeactivateEffect(); }));
  // The board's streams are joined only if a board exists at this moment. Calling Subscribe again
  // replaces the earlier subscriptions.
  if (auto* board = FlowContext::Board()) {
    m_disposer.Add(board->OnBoardStableObservable().Subscribe([this](const engine::Unit&) {
      if (IsSuggest()) ActivateEffect();
    }));
    m_disposer.Add(board->OnBoardUnstableObservable().Subscribe([this](const engine::Unit&) {
      if (IsActive) DeactivateEffect();
    }));
  }
}

// Counts and plays the sound on every call, even when the hint is already active.
void HelpItemSuggester::ActivateEffect() {
  IsActive = true;
  ++Activations;
  FlowContext::PlaySe(SoundName::HelpItemSuggest);
}

void HelpItemSuggester::DeactivateEffect() { IsActive = false; }

bool HelpItemSuggester::IsSuggest() const {
  if (m_flow.result.ResultType != board::ResultType::Undecided) return false;
  if (isWindowButtonInteractable && !isWindowButtonInteractable()) return false;
  // With MaxRemainMove at 3, three moves left still pass and four do not.
  if (m_flow.moves.RemainMove() > MaxRemainMove) return false;
  if (PlayerStock::Get(ItemName) <= 0) return false;
  const Wave* wave = m_flow.waves.CurrentWave;
  if (!wave) return false;
  const MainTarget* open = nullptr;
  for (const auto& t : wave->MainTargets) {
    if (t->IsAchieved) continue;
    // A second open target ends the search, since one cut is meant to finish everything that is
    // left.
    if (open) return false;
    open = t.get();
  }
  if (!open || open->Required != 1 || !open->TargetData) return false;
  const TargetMasterData& row = *open->TargetData;
  auto* board = FlowContext::Board();
  switch (row.m_targetRoughType) {
    case TargetRoughType::DestroyPiece:
    case TargetRoughType::CollectPiece:
    case TargetRoughType::DestroyFrontLayer:
    case TargetRoughType::DestroyBackLayer:
      return SearchSlots(wave->Slots, row, board);
    case TargetRoughType::RevealBottomLayer:
      // An unset bottomLayers gives an empty list, which ends in no suggestion.
      return SearchBottomLayers(bottomLayers ? bottomLayers() : std::vector<SuggesterBottomLayer>{}, board);
    default:
      return false;
  }
}

}  // namespace puzzle::flow
