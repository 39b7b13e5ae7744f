#include "boot/StageSetting.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"

namespace boot {
namespace {

engine::GameObject* FindPath(engine::GameObject* root, const std::string& path) {
  engine::GameObject* at = root;
  std::size_t begin = 0;
  while (at && begin < path.size()) {
    const std::size_t end = path.find('/', begin);
    const std::string part = path.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    engine::GameObject* next = nullptr;
    for (auto* child : at->transform()->children())
      if (child->gameObject()->name() == part) {
        next = child->gameObject();
        break;
      }
    at = next;
    begin = end == std::string::npos ? path.size() : end + 1;
  }
  return at;
}

}  // namespace

void PrefabModification::ApplyModification(engine::GameObject* root) const {
  engine::GameObject* target = root ? FindPath(root, path) : nullptr;
  if (!target) throw std::runtime_error("no object '" + path + "' to modify");
  if (active) target->SetActive(*active);
}

std::shared_ptr<StageSetting> StageSetting::FromJson(const std::string& name, const nlohmann::json& json) {
  auto stage = std::make_shared<StageSetting>();
  stage->name = name;
  if (!json.is_object() || !json.contains("prefabs") || !json["prefabs"].is_array())
    throw std::runtime_error("the stage " + name + " lists no prefabs");
  for (const auto& p : json["prefabs"]) {
    if (!p.is_object() || !p.contains("key") || !p["key"].is_string() || p["key"].get<std::string>().empty())
      throw std::runtime_error("a prefab of the stage " + name + " has no key");
    StagePrefabInformation info;
    info.PrefabAssetReference = p["key"];
    if (p.contains("modifications"))
      for (const auto& m : p["modifications"]) {
        PrefabModification mod;
        mod.path = m.value("path", "");
        if (m.contains("active") && m["active"].is_boolean()) mod.active = m["active"].get<bool>();
        info.Modifications.push_back(std::move(mod));
      }
    stage->PrefabInformations.push_back(std::move(info));
  }
  return stage;
}

}  // namespace boot
