#include "field/FieldTemplates.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/anim/TimeControl.h"
#include "engine/anim/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Renderers.h"
#include "field/FieldSettings.h"
#include "field/GrowStructure.h"
#include "foundation/presentation/IsoElements.h"

namespace field {
namespace {

// One cell on screen, in world units; the ground's sprites are drawn to fit it.
constexpr engine::Vector2 kTileSize{2, 1};
constexpr float kPixelsPerUnit = 100;
// The ground's path tile and the earth sides under its near edges, drawn below everything of the field.
constexpr const char* kPathSprite = "Field/Tile/Path";
constexpr const char* kEdgeLeftSprite = "Field/Tile/EdgeLeft";
constexpr const char* kEdgeRightSprite = "Field/Tile/EdgeRight";
constexpr float kEdgePixelsHigh = 140;
constexpr int kEdgeOrder = -1;
// Seconds of a section spent growing into the stage; the rest of the section shows it settled.
constexpr double kGrowSeconds = 2;

// Shows one stage while the play head is in its section: the stage's sprite, growing to full size.
class StageLookClip : public engine::ClipBehaviour {
 public:
  explicit StageLookClip(std::shared_ptr<engine::Sprite> sprite) : m_sprite(std::move(sprite)) {}
  void OnPlay(const engine::ClipFrame& f) override { Show(f); }
  void ProcessFrame(const engine::ClipFrame& f) override { Show(f); }

 private:
  void Show(const engine::ClipFrame& f) {
    if (!f.binding) return;
    if (auto* r = f.binding->GetComponent<engine::SpriteRenderer>(); r && r->sprite() != m_sprite) r->SetSprite(m_sprite);
    const float grown = static_cast<float>(0.6 + 0.4 * std::min(1.0, f.localTime / kGrowSeconds));
    f.binding->transform()->SetLocalScale({grown, grown, 1});
  }
  std::shared_ptr<engine::Sprite> m_sprite;
};

// Centred on the node: the pictures stand the structure's footprint on their middle.
std::shared_ptr<engine::Sprite> StructureSprite(const std::string& name, int stage) {
  return engine::Sprite::Create(StructureSpriteName(name, stage), {224, 280}, {}, kPixelsPerUnit);
}

std::shared_ptr<engine::TimelineAsset> StructureTimeline(const StructurePlan& plan) {
  auto asset = std::make_shared<engine::TimelineAsset>();
  asset->name = plan.name;
  const int stages = std::max(1, plan.stages);
  auto& look = asset->AddTrack("Look");
  for (int i = 0; i < stages; ++i)
    look.AddClip(fmt::format("Stage{}", i), i * GrowStructure::SkipTime, GrowStructure::SkipTime,
                 std::make_shared<StageLookClip>(StructureSprite(plan.name, i)));
  asset->AddTrack("Control").AddClip("Pause", 0, stages * GrowStructure::SkipTime, engine::MakeTimeControlClip());
  return asset;
}

engine::GameObject* BuildStructure(const StructurePlan& plan, engine::Transform* parent) {
  auto* go = engine::GameObject::Create(plan.name, parent);
  auto* iso = go->AddComponent<foundation::IsoObject>();
  iso->tileSize = kTileSize;
  iso->SetPosition(plan.cell);
  auto* renderer = go->AddComponent<engine::SpriteRenderer>();
  renderer->SetSprite(StructureSprite(plan.name, 0));
  renderer->SetSortingOrder(1);
  go->transform()->SetLocalScale({0.6f, 0.6f, 1});
  auto* director = go->AddComponent<engine::TimelineDirector>();
  director->extrapolationMode = engine::DirectorWrapMode::Hold;
  director->SetAsset(StructureTimeline(plan));
  director->SetGenericBinding("Look", go);
  director->SetGenericBinding("Control", go);
  go->AddComponent<TimeLinePause>();
  return go;
}

std::shared_ptr<engine::Sprite> TileSprite(const std::string& name) {
  return engine::Sprite::Create(name, {kTileSize.x * kPixelsPerUnit, kTileSize.y * kPixelsPerUnit}, {}, kPixelsPerUnit);
}

// The earth side hanging under an outer tile's near edge: the picture is the tile's diamond with the
// side below it, so its pivot sits on the diamond's centre. Not an iso object: it is drawn before the
// whole ground, under which it lies.
void AddEdge(engine::Transform* ground, const std::string& sprite, engine::Vector3 cell) {
  auto picture = engine::Sprite::Create(sprite, {kTileSize.x * kPixelsPerUnit, kEdgePixelsHigh}, {}, kPixelsPerUnit);
  picture->pivot = {0.5f, 1 - kTileSize.y * kPixelsPerUnit / 2 / kEdgePixelsHigh};
  auto* go = engine::GameObject::Create("Edge", ground);
  go->transform()->SetLocalPosition(foundation::IsoObject::Project(cell, kTileSize));
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->SetSprite(picture);
  r->SetSortingOrder(kEdgeOrder);
}

engine::GameObject* BuildGround(const FieldPlan& plan, engine::Transform* parent) {
  auto* ground = engine::GameObject::Create("Ground", parent);
  auto tile = TileSprite(plan.groundSprite);
  auto path = TileSprite(kPathSprite);
  const float half = (plan.groundSize - 1) / 2.0f;
  for (int y = 0; y < plan.groundSize; ++y)
    for (int x = 0; x < plan.groundSize; ++x) {
      auto* go = engine::GameObject::Create(fmt::format("Tile_{}_{}", x, y), ground->transform());
      auto* iso = go->AddComponent<foundation::IsoObject>();
      iso->tileSize = kTileSize;
      const engine::Vector3 cell{x - half, y - half, 0};
      iso->SetPosition(cell);
      const bool onPath = std::find(plan.pathTiles.begin(), plan.pathTiles.end(), std::pair{x, y}) != plan.pathTiles.end();
      go->AddComponent<engine::SpriteRenderer>()->SetSprite(onPath ? path : tile);
      // The near edges (lowest column and row) show the ground's earth sides.
      if (x == 0) AddEdge(ground->transform(), kEdgeLeftSprite, cell);
      if (y == 0) AddEdge(ground->transform(), kEdgeRightSprite, cell);
    }
  return ground;
}

}  // namespace

const std::vector<FieldPlan>& FieldPlans() {
  static const std::vector<FieldPlan> plans = {
      {"Field/Field", "Field/Tile/Grass", 12,
       {{"House", {-2, -2, 0}, 4}, {"Tree", {2, -3, 0}, 3}, {"Fountain", {0, 1, 0}, 3}, {"Bridge", {3, 3, 0}, 2},
        {"FlowerBedRed", {-3, 1.5f, 0}, 2}, {"FlowerBedBlue", {3.5f, -2, 0}, 2}},
       // From the near edge up to the fountain, across in front of it, and on to the bridge.
       {{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5},
        {9, 5}, {10, 5}, {8, 6}, {8, 7}}},
      {"Field/Room", "Field/Tile/Floor", 6, {{"Sofa", {-1, 0, 0}, 3}, {"Shelf", {1, -1.5f, 0}, 3}, {"Lamp", {1.5f, 1.5f, 0}, 2}}, {}},
      {"Field/Minimal", "Field/Tile/Grass", 4, {{"Tent", {0, 0, 0}, 2}}, {}},
  };
  return plans;
}

std::string StructureSpriteName(const std::string& structure, int stage) {
  return fmt::format("Field/Structure/{}_{}", structure, stage);
}

engine::GameObject* BuildField(const FieldPlan& plan, engine::Transform* parent) {
  const std::string name = plan.templateKey.substr(plan.templateKey.rfind('/') + 1);
  auto* root = engine::GameObject::Create(name, parent);
  BuildGround(plan, root->transform());
  auto* structures = engine::GameObject::Create("Structures", root->transform());
  for (const auto& s : plan.structures) BuildStructure(s, structures->transform());
  return root;
}

void RegisterFieldTemplates() {
  auto& e = engine::Engine::Current();
  for (const auto& plan : FieldPlans())
    e.RegisterTemplate(plan.templateKey, [&plan](engine::Transform* parent) { return BuildField(plan, parent); });
}

void RegisterFieldContent() {
  RegisterFieldTemplates();
  RegisterFieldSettingsAsset();
}

}  // namespace field
