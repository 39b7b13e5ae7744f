/*
 * Covers the area around the camera with filter tiles that a script can fill, open cell by cell
 * and clear, and tells it which cells the best move found on the board uses. Create builds the
 * object with its tile layer, and FitToGrid lines the layer's cells up with the board's, so a cell
 * position means the same in both. Scripts reach these operations through GetBinding.
 */
#include "puzzle/flow/TutorialFilterTilemap.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Camera.h"
#include "engine/scene/TilemapRenderer.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/board/ReachManager.h"
#include "puzzle/board/Slot.h"
#include "puzzle/flow/LevelScene.h"

namespace puzzle::flow {

TutorialFilterTilemap* TutorialFilterTilemap::Create(engine::Transform* parent, const MainCamera& cameras) {
  auto* go = engine::GameObject::Create(ObjectName, parent);
  auto* filter = go->AddComponent<TutorialFilterTilemap>();
  auto* layer = go->AddComponent<engine::TilemapRenderer>();
  layer->SetSortingOrder(SortingOrder);
  filter->m_tilemap = layer;
  // Only the address is kept, so the cameras must outlive the filter.
  filter->m_cameras = &cameras;
  filter->m_slotFilterTile = engine::Sprite::Create("Puzzle/tutorial_filter.png", {100, 100});
  return filter;
}

void TutorialFilterTilemap::Start() {
  FitToGrid();
  AddTargetToJSEngine();
}

void TutorialFilterTilemap::FitToGrid() {
  auto* grid = board::BoardGrid::Instance();
  if (!grid) return;
  const float size = grid->TileSize();
  const engine::Vector3 first = grid->GetTilemapPosition({0, 0});
  // The origin shifts half a tile left and down, so that the layer's cell (0, 0) is centred on the
  // grid's position: x 3 with size 1 gives 2.5. The z is kept.
  transform()->SetPosition({first.x - 0.5f * size, first.y - 0.5f * size, transform()->position().z});
  if (auto* layer = m_tilemap.Get()) layer->cellSize = size;
}

void TutorialFilterTilemap::FillAll() {
  auto* layer = m_tilemap.Get();
  if (!layer) return;
  // Fitted again, because the call in Start does nothing if there is no grid yet.
  FitToGrid();
  IsActive = true;
  // Without a board camera (a level played headless) the board's middle stands in for it.
  engine::Vector2Int centre{0, 0};
  if (!m_mainCamera && m_cameras) m_mainCamera = m_cameras->m_mainCamera;
  if (auto* camera = m_mainCamera.Get()) {
    centre = layer->WorldToCell(camera->transform()->position());
  } else if (auto* board = board::BoardManager::Instance()) {
    const auto& r = board->BoardRect;
    // Whole-number halves: x 0 and width 9 give 4, the middle of 0 to 8; width 8 gives 4 too.
    centre = {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Both ends are included, so the area is 2 * HalfWidth + 1 by 2 * HalfHeight + 1 cells. Cells in
  // it that RemoveTile opened are covered again.
  for (int y = centre.y - HalfHeight; y <= centre.y + HalfHeight; ++y)
    for (int x = centre.x - HalfWidth; x <= centre.x + HalfWidth; ++x) layer->SetTile({x, y}, m_slotFilterTile);
}

void TutorialFilterTilemap::RemoveTile(engine::Vector2Int tilePosition) {
  if (auto* layer = m_tilemap.Get()) layer->RemoveTile(tilePosition);
}

void TutorialFilterTilemap::ClearAll() {
  IsActive = false;
  if (auto* layer = m_tilemap.Get()) layer->ClearAllTiles();
}

std::vector<engine::Vector2Int> TutorialFilterTilemap::SuggestedCells() const {
  auto* board = board::BoardManager::Instance();
  auto* reaches = board::ReachManager::Instance();
  if (!board || !reaches) return {};
  // The search draws from the level's random source: it runs on a copy of it, so asking changes no play.
  engine::Random& random = board::BoardRandom();
  const engine::Random kept = random;
  board::Reach reach;
  bool found = false;
  {
    board::ColorSnapshotScope snapshot(board::MatchManager::Instance());
    found = reaches->DetectBestReach(board->CurrentWaveSlots(), reach);
  }
  // Put back after the snapshot scope has closed and before the early return, so the random
  // sequence is restored whether or not a move was found.
  random = kept;
  if (!found) return {};
  std::vector<engine::Vector2Int> cells;
  auto add = [&cells](engine::Vector2Int cell) {
    if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  };
  for (const board::Slot* s : reach.Slots) add(s->Position);
  // The swap itself: the key slot and the one its piece changes places with.
  if (reach.EmptyKeySlot) {
    // A key slot at (3, 4) with direction vector (1, 0) gives (3, 4) and (4, 4); cells already
    // listed are skipped.
    add(reach.EmptyKeySlot->Position);
    add(reach.EmptyKeySlot->Position + board::Direction::GetVector(reach.SwapDirection));
  }
  return cells;
}

const foundation::ScriptBinding& TutorialFilterTilemap::GetBinding() const {
  using T = TutorialFilterTilemap;
  // Built on the first call and shared by all instances, so it must hold nothing of one object;
  // SuggestedCells gets its object as self.
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b("TutorialFilterTilemap");
    b.Op("FillAll", &T::FillAll)
        .Op("ClearAll", &T::ClearAll)
        .Op("RemoveTile", &T::RemoveTile, {"tilePosition"})
        .Op("TestRemoveTile", &T::TestRemoveTile)
        .Field("IsActive", &T::IsActive)
        .Custom<T>("SuggestedCells", {}, [](T& self, const foundation::ScriptArguments&) {
          // Cells become [x, y] pairs, such as [[3, 4], [4, 4]]; with no move found the list is
          // empty.
          foundation::JsonArray cells;
          for (const auto c : self.SuggestedCells())
            cells.push_back(foundation::JsonArray{static_cast<std::int64_t>(c.x), static_cast<std::int64_t>(c.y)});
          return foundation::ScriptResult(foundation::JsonValue(std::move(cells)));
        });
    return AddOperations(b);
  }();
  return binding;
}

}  // namespace puzzle::flow
