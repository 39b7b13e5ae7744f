/*
 * Forwards the board core's questions and requests to the play managers, and adds those managers
 * to a scene. Each forwarder looks its manager up at the moment of the call and keeps no pointer,
 * so a board running without that manager gets a neutral answer: nothing done, false, an empty
 * list or no value. The add step installs the forwarding service, creates the managers on the
 * scene's root and gives the match manager its bomb rules when a path was passed.
 */
#include "puzzle/board/BoardPlay.h"

#include "engine/Files.h"
#include "foundation/core/ParsedFileCache.h"
#include "puzzle/board/DifficultyModulator.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/board/PlayerControl.h"
#include "puzzle/board/ReachManager.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/SlotCursorIndicator.h"
#include "puzzle/board/StalemateManager.h"
#include "puzzle/board/Suggester.h"
#include "puzzle/board/SwapManager.h"

namespace puzzle::board {

void BoardPlay::ActivateWaitingMatches() {
  if (auto* m = MatchManager::Instance()) m->ActivateWaitingMatches();
}
void BoardPlay::SearchMatchAfterFit(Slot* slot) {
  if (auto* m = MatchManager::Instance()) m->SearchMatchAfterFit(slot);
}
// Only whether the search returns something counts; the match it finds is not passed on.
bool BoardPlay::HasMatchAt(Slot* slot) {
  auto* m = MatchManager::Instance();
  return m && m->SearchMatch(slot, false, nullptr) != nullptr;
}
bool BoardPlay::IsInMatch(engine::Vector2Int position) const {
  // The move searches ask this per cell, mostly while no match stands.
  auto* m = MatchManager::Instance();
  // The empty test comes first, so with no match standing the per-cell question ends without a
  // call into the manager.
  return m && !m->Matches.empty() && m->IsInMatch(position);
}
bool BoardPlay::IsSlotSwapping(const Slot* slot) const {
  auto* s = SwapManager::Instance();
  return s && s->IsSlotSwapping(slot);
}
bool BoardPlay::RelocatePiecesIfStalemate() {
  auto* s = StalemateManager::Instance();
  return s && s->RelocatePiecesIfStalemate(false);
}
// Without a stalemate manager the value is dropped, not remembered for one added later.
void BoardPlay::SetShufflable(bool value) {
  if (auto* s = StalemateManager::Instance()) s->IsShufflable = value;
}
void BoardPlay::TryActivateMatchForcibly(Piece* piece) {
  if (auto* m = MatchManager::Instance()) m->TryActivateMatchForcibly(piece);
}
// Both areas are in-out arguments; with no reach manager they keep what the caller put in them.
void BoardPlay::UpdateWarningArea(Slot* slot, WarningArea& reach, WarningArea& match) {
  if (auto* r = ReachManager::Instance()) r->UpdateWarningArea(slot, reach, match);
}
std::vector<InitialReachInfo> BoardPlay::GetInitialReachInfo() {
  auto* d = DifficultyModulator::Instance();
  return d ? d->GetInitialReachInfo() : std::vector<InitialReachInfo>{};
}
std::vector<ReachCandidate> BoardPlay::GetReachPattern2(Slot* swapTarget, const InitialReachInfo& info,
                                                        const std::vector<Slot*>& candidates,
                                                        const std::vector<engine::Vector2Int>& frontLayerCells) {
  auto* r = ReachManager::Instance();
  return r ? r->GetReachPattern2(swapTarget, info, candidates, frontLayerCells) : std::vector<ReachCandidate>{};
}
// Takes the bonus off the queue, so each entry is handed out once and in order: a queue of 2, 3
// answers 2, then 3, then no value. Callers must not use it just to peek.
std::optional<int> BoardPlay::DequeuePieceGenerationBonus() {
  auto* d = DifficultyModulator::Instance();
  if (!d || d->PieceGenerationBonusQueue.empty()) return std::nullopt;
  const int n = d->PieceGenerationBonusQueue.front();
  d->PieceGenerationBonusQueue.pop_front();
  return n;
}

namespace {
// Parsed once per process while the file's text stays the same: every level session reads these rules.
std::optional<std::vector<BombGenerateDataByMatch>> LoadBombRules(const std::string& path) {
  static foundation::ParsedFileCache<std::vector<BombGenerateDataByMatch>> cache;
  // The file is read again on each call, as its present text decides whether the cached parse
  // still holds; only the parsing is saved.
  auto text = engine::Files::ReadFile(path);
  if (!text) return LoadBombRulesFile(path);  // reports what cannot be read
  return cache.Get(path, *text, [](std::string_view json) { return ReadBombRules(json); });
}
}  // namespace

BoardPlayScene BoardPlayScene::Add(BoardScene& scene, const std::string& bombRulesPath) {
  BoardPlayScene p;
  // The service stores no managers, so it can be installed before they exist.
  engine::Engine::Current().SetService<IBoardPlay>(std::make_shared<BoardPlay>());
  p.matches = scene.root->AddComponent<MatchManager>();
  // With an empty path, or when loading yields nothing, the match manager keeps the rule list it
  // was created with.
  if (!bombRulesPath.empty())
    if (auto rules = LoadBombRules(bombRulesPath)) p.matches->m_bombGenerateDatasByMatch = *rules;
  p.reach = scene.root->AddComponent<ReachManager>();
  p.cursor = scene.root->AddComponent<SlotCursorIndicator>();
  p.control = scene.root->AddComponent<PlayerControl>();
  p.swap = scene.root->AddComponent<SwapManager>();
  p.stalemate = scene.root->AddComponent<StalemateManager>();
  p.suggester = scene.root->AddComponent<Suggester>();
  p.difficulty = scene.root->AddComponent<DifficultyModulator>();
  return p;
}

}  // namespace puzzle::board
