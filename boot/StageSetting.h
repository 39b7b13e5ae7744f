#pragma once
// A stage: the object templates it is made of, each with the modifications applied to its instance
// whenever the stage is entered. Stages are content data ("stages" of the scene graph file):
//   {"Title": {"prefabs": [{"key": "Stage/Common"},
//                          {"key": "Stage/Title", "modifications": [{"path": "Logo", "active": true}]}]}}
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class GameObject;
}

namespace boot {

// One change to a stage instance: the object at `path` below the instance's root ("" for the root)
// shown or hidden.
struct PrefabModification {
  std::string path;
  std::optional<bool> active;
  // Throws std::runtime_error when no object has that path.
  void ApplyModification(engine::GameObject* root) const;
};

struct StagePrefabInformation {
  std::string PrefabAssetReference;  // the template's catalogue key
  std::vector<PrefabModification> Modifications;
};

struct StageSetting {
  std::string name;
  std::vector<StagePrefabInformation> PrefabInformations;

  // A stage from its JSON; throws std::runtime_error naming what is wrong.
  static std::shared_ptr<StageSetting> FromJson(const std::string& name, const nlohmann::json& json);
};

}  // namespace boot
