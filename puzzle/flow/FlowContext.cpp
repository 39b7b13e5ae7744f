/*
 * Connects the level flow to the app's services, the board and the engine's random numbers. The
 * static helpers look their target up at each call and keep no pointer between calls. Replacing a
 * piece relies on the pool check first, and the shuffles draw from the engine's shared random
 * source, so their number of draws affects whatever draws next.
 */
#include "puzzle/flow/FlowContext.h"

#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/PlayerControl.h"
#include "puzzle/board/Slot.h"

#include <algorithm>
#include <numeric>

namespace puzzle::flow {

// The result refers either to the app data's box or to the level's own, depending on what exists
// at the time of the call, so changes through it land in the live list.
std::vector<foundation::BoostInfo>& FlowContext::BoostItemBox() {
  if (auto* data = foundation::AppData::Instance()) return data->BoostItemBox();
  return app.BoostItemBox;
}

// Hides the vector's push_back without overriding it: an event added by emplace_back, or through a
// reference to the base vector, is stored but not reported.
void AnalyticsLog::push_back(AnalyticsEvent event) {
  if (auto* service = foundation::FindService<foundation::IAnalytics>()) {
    std::map<std::string, foundation::JsonValue> data;
    data["level"] = foundation::JsonValue(event.level);
    for (const auto& [key, value] : event.data) data[key] = foundation::JsonValue(value);
    // The level's own events go as such; the rest as custom events by name.
    if (event.name == "level_start") service->LevelStart(event.level, data);
    else if (event.name == "level_complete") service->LevelComplete(event.level, data);
    else if (event.name == "level_fail") service->LevelFail(event.level, data);
    else if (event.name == "level_quit") service->LevelQuit(event.level, data);
    else if (event.name == "level_continue") service->LevelContinue(event.level, data);
    else if (event.name == "ad_offer") service->AdOffer(true, std::nullopt, std::nullopt, data);
    else service->Custom(event.name, data);
  }
  // Comes last because the event is moved from here, while the service calls above still read it.
  std::vector<AnalyticsEvent>::push_back(std::move(event));
}

void FlowContext::LockControl() {
  if (auto* c = board::PlayerControl::Instance()) c->LockControl();
}
void FlowContext::UnlockControl() {
  if (auto* c = board::PlayerControl::Instance()) c->UnlockControl();
}
void FlowContext::PlaySe(const char* cue) { board::Services::Sound().PlaySeByName(cue, false, ""); }
void FlowContext::SendScript(const std::string& line) { board::Services::Script().Send(line); }
board::BoardManager* FlowContext::Board() { return board::BoardManager::Instance(); }

bool FlowContext::CanGenerate(PieceType type) {
  auto* pools = board::ObjectPoolManager::Instance();
  return pools && pools->Pool(board::ObjectPoolManager::ConvertPieceType(type)) != nullptr;
}

board::Piece* FlowContext::ReplacePiece(board::Slot* slot, PieceType type) {
  auto* b = Board();
  // All that can fail comes before the slot is touched, which is how a null return leaves the slot
  // unchanged.
  if (!b || !slot || !CanGenerate(type)) return nullptr;
  board::PieceInfo info;
  info.pieceType = type;
  info.pieceColor = ColorLabel::None;
  board::Piece* fresh = b->GeneratePiece(info, false);
  if (!fresh) return nullptr;
  // Fetched before the slot lets go of it, because the removal after the swap still needs the
  // pointer.
  board::Piece* old = slot->GetPiece();
  slot->ReleasePiece();
  slot->SetPiece(fresh, false);
  fresh->ReportNeedCheckStable();
  if (old) b->RemoveBoardElement(old, false);
  return fresh;
}

// Only the size of the list matters, as its contents are overwritten with 0, 1, 2 and so on before
// the swaps. Going from the back, each place swaps with itself or an earlier one: 4 indices draw
// Range(0, 4), Range(0, 3) and Range(0, 2).
void ShuffleIndices(std::vector<int>& order) {
  std::iota(order.begin(), order.end(), 0);
  auto& random = engine::Engine::Current().random;
  for (int i = static_cast<int>(order.size()) - 1; i > 0; --i) std::swap(order[i], order[random.Range(0, i + 1)]);
}

// Must keep the same bounds and order of draws as ShuffleIndices, or the random source would stand
// elsewhere afterwards. A count of 4 makes three draws; 0 or 1 makes none.
void DrawShuffle(std::size_t count) {
  auto& random = engine::Engine::Current().random;
  for (int i = static_cast<int>(count) - 1; i > 0; --i) random.Range(0, i + 1);
}

}  // namespace puzzle::flow
