#pragma once
// The tutorial's darkening over the board: a tile layer laid on the board's grid (a cell is a slot) above
// the pieces. `FillAll` darkens 31 x 21 cells around the board camera's cell, `RemoveTile` opens a hole over
// one slot, `ClearAll` takes the darkening away. It starts empty and inactive and registers under its object
// name when it starts. `SuggestedCells` tells the script where a possible swap lies (the slots that would
// line up and the two that change places), found without touching the level's random draws.
#include <memory>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "puzzle/gimmicks/ControlableFromJavaScript.h"

namespace engine {
class Camera;
class Sprite;
class TilemapRenderer;
}  // namespace engine

namespace puzzle::flow {

class MainCamera;

class TutorialFilterTilemap : public gimmicks::ControlableFromJavaScript {
 public:
  static constexpr const char* ObjectName = "TutorialFilterTilemap";
  static constexpr int HalfWidth = 15, HalfHeight = 10;
  static constexpr int SortingOrder = 600;  // over the pieces and their effects, under the clear's truck

  engine::Handle<engine::TilemapRenderer> m_tilemap;
  std::shared_ptr<engine::Sprite> m_slotFilterTile;
  engine::Handle<engine::Camera> m_mainCamera;
  bool IsActive = false;
  engine::Vector2Int m_testRemovePosition{0, 0};

  // Makes the filter's scene object under `parent`, with its tile layer and the darkening tile; its board
  // camera is the scene's, once the scene has one.
  static TutorialFilterTilemap* Create(engine::Transform* parent, const MainCamera& cameras);

  void FillAll();
  void RemoveTile(engine::Vector2Int tilePosition);
  void ClearAll();
  void TestRemoveTile() { RemoveTile(m_testRemovePosition); }
  std::vector<engine::Vector2Int> SuggestedCells() const;

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;

 private:
  // Lays the layer on the board's grid as it stands now.
  void FitToGrid();
  const MainCamera* m_cameras = nullptr;
};

}  // namespace puzzle::flow
