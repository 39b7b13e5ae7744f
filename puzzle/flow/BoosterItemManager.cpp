/*
 * Turns the boosts in the flow's item box into bombs on the board and extra moves, and takes them
 * from the player's stock later, when the initial move is signalled. What a boost gives is read
 * from the JSON parameter of its item master entry. ApplyBoosts leaves consumable entries in the
 * box, and ApplyItemsNumberChangeByUse charges them and empties it, so boosts have to be applied
 * before that move.
 */
#include "puzzle/flow/BoosterItemManager.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/PlayerStock.h"
#include "puzzle/flow/SoundName.h"

namespace puzzle::flow {

namespace {
// The position in this table is the booster index, so reordering it changes what both lookups
// below return.
constexpr const char* kBoosterNames[BoosterItemManager::BoosterCount] = {
    BoosterItemManager::BoostType_WHoming, BoosterItemManager::BoostType_Rainbow, BoosterItemManager::BoostType_WBomb,
    BoosterItemManager::BoostType_RainbowAndBigBomb};

// A missing or non-integer member counts 0; none for a count outside 0 to kMaxCount.
std::optional<int> IntMember(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return 0;
  // The range is checked in the number's own signedness before any narrowing. An unsigned value
  // too large for 64 signed bits could otherwise turn negative, and 5000000000 would not fit an
  // int.
  const bool inRange = it->is_number_unsigned() ? it->get<std::uint64_t>() <= BoosterUse::kMaxCount
                                                : it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= BoosterUse::kMaxCount;
  if (!inRange) return std::nullopt;
  return static_cast<int>(it->get<std::int64_t>());
}
}  // namespace

std::optional<BoosterUse> BoosterUse::Parse(const std::string& parameter) {
  auto j = nlohmann::json::parse(parameter, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  const auto missile = IntMember(j, "MissileBomb"), middle = IntMember(j, "MiddleBomb"), large = IntMember(j, "LargeBomb"),
             sweep = IntMember(j, "ColorSweepBomb"), moveUp = IntMember(j, "MoveUp");
  // One count out of range rejects the whole item: {"LargeBomb": 1, "MoveUp": -1} gives nothing,
  // while {"LargeBomb": 1} alone gives one large bomb and zeros.
  if (!missile || !middle || !large || !sweep || !moveUp) return std::nullopt;
  return BoosterUse{*missile, *middle, *large, *sweep, *moveUp};
}

BoosterItemManager::BoosterItemManager(LevelFlow& flow) : m_flow(flow) {
  // Kept apart from m_disposer, which OnLevelInitialize clears on each level; in there this
  // subscription would end with the first one.
  m_levelInit = flow.OnLevelInitializeObservable().Subscribe([this](const board::LevelData* const&) { OnLevelInitialize(); });
}

BoosterItemManager::~BoosterItemManager() { m_disposer.Dispose(); }

std::optional<std::string> BoosterItemManager::GetBoosterName(int index) {
  if (index < 0 || index >= BoosterCount) {
    engine::Log::Error("該当なし");
    return std::nullopt;
  }
  return std::string(kBoosterNames[index]);
}

int BoosterItemManager::GetBoosterItemIndex(const std::string& name) {
  for (int i = 0; i < BoosterCount; ++i)
    if (name == kBoosterNames[i]) return i;
  engine::Log::Error("該当なし");
  return 0;
}

std::optional<BoosterUse> BoosterItemManager::ReadBoosterUse(const std::string& boosterName) {
  auto* master = foundation::FindService<foundation::IItemMaster>();
  if (!master) {
    engine::Log::Error("masterData == null");
    return std::nullopt;
  }
  auto item = master->GetItem(boosterName);
  if (!item) {
    engine::Log::Error("!masterData.ContainsKey(_boosterName)  _boosterName:{}", boosterName);
    return std::nullopt;
  }
  auto use = BoosterUse::Parse(item->parameter);
  if (!use) engine::Log::Error("boostData == null _boosterName:{}", boosterName);
  return use;
}

std::vector<foundation::BoostInfo>& BoosterItemManager::Box() { return m_flow.ctx.BoostItemBox(); }

void BoosterItemManager::ApplyBoosts() {
  LastPlacedSlots.clear();
  auto* board = FlowContext::Board();
  std::vector<board::Slot*> candidates;
  if (board)
    for (auto* slot : board->SlotList) {
      auto* piece = slot->GetPiece();
      if (dynamic_cast<board::NormalPiece*>(piece) && !piece->TopFrontLayer()) candidates.push_back(slot);
    }
  // Shuffled once for the whole box. GeneratePiece takes slots from the front, so the places are
  // random and the boosts share one shrinking list.
  FlowContext::Shuffle(candidates);
  auto& box = Box();
  for (const auto& info : box) ApplyBoost(info.BoostName, candidates);
  // An advert reward is given once: later continues and retries find it gone.
  std::erase_if(box, [](const foundation::BoostInfo& b) { return !b.IsConsumeBoosterItem; });
}

// The order of the loops decides who gets a place when slots run short: with two candidates and
// one missile, one middle and one large bomb, the large one is left out. Extra moves need no slot
// and are added regardless.
void BoosterItemManager::ApplyBoost(const std::string& boosterName, std::vector<board::Slot*>& candidates) {
  auto use = ReadBoosterUse(boosterName);
  if (!use) return;
  for (int i = 0; i < use->MissileBomb; ++i) GeneratePiece(PieceType::MiniCrossAndMissileBomb, candidates);
  for (int i = 0; i < use->MiddleBomb; ++i) GeneratePiece(PieceType::MiddleBomb, candidates);
  for (int i = 0; i < use->LargeBomb; ++i) GeneratePiece(PieceType::LargeBomb, candidates);
  for (int i = 0; i < use->ColorSweepBomb; ++i) GeneratePiece(PieceType::ColorSweepBomb, candidates);
  if (use->MoveUp != 0) m_flow.moves.SetRemainMove(m_flow.moves.RemainMove() + use->MoveUp);
}

void BoosterItemManager::GeneratePiece(PieceType type, std::vector<board::Slot*>& candidates) {
  if (candidates.empty()) return;
  board::Slot* slot = candidates.front();
  // The slot leaves the list even when the kind cannot be made here, so two bombs never share a slot.
  candidates.erase(candidates.begin());
  if (!FlowContext::ReplacePiece(slot, type)) {
    engine::Log::Warn("booster: no piece of kind {} can be made", static_cast<int>(type));
    return;
  }
  LastPlacedSlots.push_back(slot);
  FlowContext::PlaySe(SoundName::BoosterGenerate);
}

void BoosterItemManager::ApplyItemsNumberChangeByUse() {
  auto& box = Box();
  bool consumed = false;
  for (const auto& info : box) {
    if (!info.IsConsumeBoosterItem) continue;
    // An entry the stock cannot pay is neither logged nor signalled as consumed, but it leaves the
    // box with the others below.
    if (!PlayerStock::Consume(info.BoostName, 1, "Puzzle.ApplyItems")) continue;
    consumed = true;
    m_flow.ctx.analytics.push_back({"use_booster",
                                    m_flow.ctx.app.PuzzleLevel,
                                    {{"level", std::to_string(m_flow.ctx.app.PuzzleLevel)},
                                     {"booster_name", info.BoostName},
                                     {"booster_consumption", "1"}}});
  }
  if (consumed) m_onConsume.OnNext({});
  // Emptied so that a later initial move, after a retry for example, does not charge the same
  // boosts again.
  box.clear();
}

void BoosterItemManager::OnLevelInitialize() {
  // Dropping the previous level's subscription first keeps a single handler on the initial move.
  m_disposer.Clear();
  m_disposer.Add(m_flow.moves.OnInitialMoveObservable().Subscribe([this](const engine::Unit&) { ApplyItemsNumberChangeByUse(); }));
}

}  // namespace puzzle::flow
