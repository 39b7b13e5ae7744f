#pragma once
// Puts a list of object templates into a stage when it starts, under one parent and in list order after
// any children already there, and gives them back to the asset system just before the stage is destroyed.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"

namespace foundation {

class TemplateGenerator : public engine::Component, public IBeforeDestroyEventHandler {
 public:
  // Parent of the instances; the component's own transform when left empty.
  engine::Transform* m_parent = nullptr;
  // Template keys; empty entries are skipped.
  std::vector<std::string> templates;

  const std::vector<engine::Handle<engine::GameObject>>& instances() const { return m_instances; }
  // The start operation (begun by Start); it fails when an instantiation failed.
  const engine::Task<void>& StartOperation() const { return m_startOperation; }

  void OnBeforeDestroy() override;

 protected:
  void Start() override;

 private:
  engine::Task<void> StartAsync();
  engine::Task<void> m_startOperation;
  std::vector<engine::Handle<engine::GameObject>> m_instances;
};

}  // namespace foundation
