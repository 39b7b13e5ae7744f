#pragma once
// A stage: the object templates it is made of, and modifications that connect objects of different
// templates once all of them exist. Stages are content data ("stages" of the scene graph file):
//   {"Home": {"prefabs": [{"key": "Stage/Home",
//                          "modifications": [{"targetPath": "/Home/Loader:PuppetLoader",
//                                             "propertyPath": "m_fieldParent",
//                                             "referencePath": "/Field/IsoPath:Transform"}]}]}}
//
// An object path is "/" + a root object's name, optionally "/" + a child path of names, optionally ":" + a
// type name (then it names that object's first component of the type; a qualified name such as
// "engine::Camera" finds classes beside our own). A member path is segments separated by ".": the last is
// the member to write, the others are walked; "Array" is skipped and "data[3]" is an element index.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/core/ScriptBinding.h"

namespace boot {

// Writes a reference to one scene object or component into a member of a component of another.
class PrefabModification {
 public:
  PrefabModification() = default;
  PrefabModification(std::string targetPath, std::string propertyPath, std::string value, std::string referencePath)
      : m_targetPath(std::move(targetPath)),
        m_propertyPath(std::move(propertyPath)),
        m_value(std::move(value)),
        m_referencePath(std::move(referencePath)) {}

  const std::string& TargetPath() const { return m_targetPath; }
  const std::string& PropertyPath() const { return m_propertyPath; }
  // Kept with the record; not applied.
  const std::string& Value() const { return m_value; }
  const std::string& ReferencePath() const { return m_referencePath; }

  // Applies the modification to the running scene. A failed step is logged and leaves it without effect.
  void ApplyModification() const;
  // The scene object or component an object path names; none (logged when the path lacks its root).
  static foundation::ScriptRef GetReferencedObject(const std::string& path);

 private:
  std::string m_targetPath;
  std::string m_propertyPath;
  std::string m_value;
  std::string m_referencePath;
};

class PrefabInformation {
 public:
  PrefabInformation(std::string prefabAssetReference = {}, std::vector<PrefabModification> modifications = {})
      : m_prefabAssetReference(std::move(prefabAssetReference)), m_modifications(std::move(modifications)) {}
  const std::string& PrefabAssetReference() const { return m_prefabAssetReference; }
  const std::vector<PrefabModification>& Modifications() const { return m_modifications; }
  void SetModifications(std::vector<PrefabModification> modifications) { m_modifications = std::move(modifications); }

 private:
  std::string m_prefabAssetReference;  // the template's catalogue key
  std::vector<PrefabModification> m_modifications;
};

struct StageSetting {
  std::string name;
  std::vector<PrefabInformation> PrefabInformations;

  // Every modification of every template, in list order.
  void ApplyModifications() const;
  // A stage from its JSON; throws std::runtime_error naming what is wrong.
  static std::shared_ptr<StageSetting> FromJson(const std::string& name, const nlohmann::json& json);
};

}  // namespace boot
