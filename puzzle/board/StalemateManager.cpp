#include "puzzle/board/StalemateManager.h"

#include <algorithm>

#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/JsonWriter.h"
#include "engine/Cast.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/PieceColorRateManager.h"
#include "puzzle/board/PlayerControl.h"
#include "puzzle/board/ReachManager.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

const foundation::ScriptBinding& StalemateManager::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("StalemateManager")
          .Op("RelocatePiecesIfStalemate", &StalemateManager::RelocatePiecesIfStalemate, {"isForcibly"})
          .Op("ExecuteRelocate", &StalemateManager::ExecuteRelocate)
          .Op("DisableTelop", &StalemateManager::DisableTelop)
          .Field("IsShufflable", &StalemateManager::IsShufflable);
  return binding;
}

void StalemateManager::AwakeChild() {
  foundation::ScriptTargetRegistry().AddTarget(this, "StalemateManager");
  m_levelInit = Services::LevelFlow().OnLevelInitializeObservable().Subscribe([this](const LevelData*) { Initialize(); });
  // A spent move changed the board: earlier reshuffles that planted nothing no longer say it is hopeless.
  m_consumeMove = Services::LevelFlow().OnConsumeMoveObservable().Subscribe([this](const Unit&) { m_unplantedInRow = 0; });
}

void StalemateManager::OnDestroy() {
  SingletonBehaviour<StalemateManager>::OnDestroy();
  m_levelInit.Dispose();
  m_consumeMove.Dispose();
}

void StalemateManager::Initialize() {
  ShufflingSlots.clear();
  m_moves.clear();
  m_shuffleCompletedSlotNumber = 0;
  IsShufflable = true;
  m_unplantedInRow = 0;
  m_telopTime = -1;
  ShuffleCount = 0;
}

bool StalemateManager::RelocatePiecesIfStalemate(bool isForcibly) {
  if (Services::LevelFlow().GetResultType() != ResultType::Undecided) return false;
  if (!isForcibly) {
    auto* board = BoardManager::Instance();
    auto* reach = ReachManager::Instance();
    if (!IsShufflable || !ShufflingSlots.empty() || !board || !board->IsBoardStable() ||
        (reach && reach->IsExistReach()))
      return false;
    // Reshuffle after reshuffle found no colour and no place for a reach: no move can be made on this
    // board, so the level ends instead of leaving the player before a board without a move.
    if (m_unplantedInRow > m_unplantedRetryLimit) {
      engine::Log::Warn("stalemate: no reach can be planted after {} reshuffles; the level ends", m_unplantedInRow);
      m_unplantedInRow = 0;
      Services::LevelFlow().OnStalemateUnresolved();
      return false;
    }
  }
  m_telopTime = 0;
  m_shuffleFired = false;
  SetResting(false);
  Services::Sound().PlaySeByName("se_puz_deadlock", false, "");
  SendShuffleTrigger();
  Services::Sound().PlaySeByName("se_puz_shuffle_telop", false, "");
  return true;
}

bool StalemateManager::RelocatePiecesIfStalemateAtStart() {
  const engine::Random before = BoardRandom();
  if (RelocatePiecesIfStalemate(false)) return true;
  BoardRandom() = before;
  return false;
}

void StalemateManager::SendShuffleTrigger() {
  // The configured name is data: written as a string literal (an ordinary name reads as before).
  std::string js = "onTrigger(";
  foundation::WriteJsonString(js, m_onShuffleJSTrigger);
  Services::Script().Send(js + ")");
}

void StalemateManager::FixedUpdate() {
  const float dt = engine::Time::Get().fixedDeltaTime;
  if (IsTelopActive()) {
    m_telopTime += dt;
    if (!m_shuffleFired && m_telopTime >= m_telopShuffleTime) {
      m_shuffleFired = true;
      ExecuteRelocate();
    }
    if (m_telopTime >= m_telopEndTime) DisableTelop();
  }
  if (m_moves.empty()) {
    // Nothing to time until the next banner or reshuffle, which wake it.
    if (!IsTelopActive() && HasOnlyFixedUpdateHook()) SetResting(true);
    return;
  }
  m_moveElapsed += dt;
  const float t = m_pieceMoveDuration > 0 ? std::min(1.0f, m_moveElapsed / m_pieceMoveDuration) : 1.0f;
  const float e = engine::EaseValue(m_pieceMoveEase, t);
  for (auto& m : m_moves) m.piece->transform()->SetPosition(m.from + (m.slot->transform()->position() - m.from) * e);
  if (t < 1.0f) return;
  auto moves = std::move(m_moves);
  m_moves.clear();
  for (auto& m : moves) {
    if (m.slot->GetPiece() != m.piece) continue;
    m.piece->State().TryChangeState(PieceStateType::ShuffleMoveEnd);
    m.piece->transform()->SetLocalPosition({});
    ++m_shuffleCompletedSlotNumber;
    OnFinishShuffle();
  }
}

void StalemateManager::ExecuteRelocate() {
  auto* board = BoardManager::Instance();
  auto* control = PlayerControl::Instance();
  auto* reach = ReachManager::Instance();
  if (!board) return;
  if (control) control->LockControl();
  ShufflingSlots.clear();
  for (Slot* s : board->CurrentWaveSlots())
    if (s->IsShafflable()) ShufflingSlots.push_back(s);
  if (ShufflingSlots.empty()) {
    if (control) control->UnlockControl();
    return;
  }
  ++ShuffleCount;
  std::vector<Piece*> pool;
  for (Slot* s : ShufflingSlots) {
    Piece* p = s->GetPiece();
    p->State().TryChangeState(PieceStateType::Shuffling);
    pool.push_back(p);
    s->ReleasePiece();
  }
  ShufflingSlots = ListExtension::RandomOrder(ShufflingSlots);
  int remaining = m_miniReachNumber;
  int colorIndex = 0;
  m_lastPlanted = false;
  auto* rates = PieceColorRateManager::Instance();
  for (Slot* center : ShufflingSlots) {
    auto pattern = reach ? reach->GetReachPattern(center, 0) : nullptr;
    if (!pattern) continue;
    if (std::any_of(pattern->Slots.begin(), pattern->Slots.end(), [&](Slot* s) {
          return std::find(ShufflingSlots.begin(), ShufflingSlots.end(), s) == ShufflingSlots.end();
        }))
      continue;
    const auto colors = rates ? rates->GetListedRandomColor() : std::vector<ColorLabel>{};
    if (colors.empty()) break;
    // The drawn colour first; when it has fewer than three lifted pieces, the next colours in turn, so a
    // board that can hold a reach gets one.
    std::vector<Piece*> candidates;
    for (std::size_t k = 0; k < colors.size() && candidates.size() < 3; ++k) {
      const ColorLabel color = ListExtension::LoopElementAt(colors, colorIndex + static_cast<int>(k));
      candidates.clear();
      for (Piece* p : pool)
        if (auto* c = engine::CachedCast<IColored>(p); c && c->GetColor() == color) candidates.push_back(p);
    }
    if (candidates.size() < 3) break;
    for (Piece* p : candidates) {
      auto free = std::find_if(pattern->Slots.begin(), pattern->Slots.end(), [](Slot* s) { return !s->GetPiece(); });
      if (free == pattern->Slots.end()) break;
      (*free)->SetPiece(p, true);
      std::erase(pool, p);
    }
    m_lastPlanted = true;
    --remaining;
    ++colorIndex;
    if (remaining <= 0) break;
  }
  if (m_lastPlanted) m_unplantedInRow = 0;
  else ++m_unplantedInRow;
  for (Piece* p : pool)
    for (Slot* s : ShufflingSlots)
      if (!s->GetPiece()) {
        s->SetPiece(p, true);
        break;
      }
  m_moves.clear();
  m_moveElapsed = 0;
  for (Slot* s : ShufflingSlots)
    if (Piece* p = s->GetPiece()) m_moves.push_back({p, s, p->transform()->position()});
  if (!m_moves.empty()) SetResting(false);
  Services::Sound().PlaySeByName("se_puz_shuffle_piece", false, "");
  if (control) control->UnlockControl();
}

void StalemateManager::OnFinishShuffle() {
  // A reshuffle that planted no reach leaves the board possibly stuck again; staying armed lets the next
  // settling try once more, and past the bound end the level, instead of leaving a soft lock.
  IsShufflable = !m_lastPlanted;
  if (m_shuffleCompletedSlotNumber < static_cast<int>(ShufflingSlots.size())) return;
  m_shuffleCompletedSlotNumber = 0;
  const auto slots = std::move(ShufflingSlots);
  ShufflingSlots.clear();
  for (Slot* s : slots)
    if (Piece* p = s->GetPiece(); p && p->Fallable()) p->Fallable()->StartLanding();
}

}  // namespace puzzle::board
