#pragma once
// The three fields as object templates ("Field/Field", "Field/Room", "Field/Minimal"): a ground of iso
// tiles with its paths, the ground's earth sides along the two near edges, and a few structures, each an iso object with a sprite and a timeline director whose sections
// show the structure's stages ("Field/Structure/<name>_<stage>"), halted at each section's end by a pause
// clip. The field settings name them as the fields' templates.
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace field {

// A structure of a field template: its name, its cell and how many stages its timeline has.
struct StructurePlan {
  std::string name;
  engine::Vector3 cell;
  int stages = 1;
};

struct FieldPlan {
  std::string templateKey;
  std::string groundSprite;
  int groundSize = 1;  // tiles per side
  std::vector<StructurePlan> structures;
  // Ground tiles (column, row from the near corner) that show the path instead of the ground.
  std::vector<std::pair<int, int>> pathTiles;
};

// The plans of the three templates.
const std::vector<FieldPlan>& FieldPlans();
// The sprite a structure shows at a stage.
std::string StructureSpriteName(const std::string& structure, int stage);
// Builds a field from its plan under parent.
engine::GameObject* BuildField(const FieldPlan& plan, engine::Transform* parent);
// Registers the three templates with the current engine.
void RegisterFieldTemplates();
// The templates and the settings class of the field: what a program showing the field registers before
// the start-up.
void RegisterFieldContent();

}  // namespace field
