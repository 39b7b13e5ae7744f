#pragma once
// Puts one object template at the scene root when it starts and keeps it; nothing releases it.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace foundation {

class LoadObject : public engine::Component {
 public:
  std::string m_ref;
  engine::GameObject* instance() const { return m_go.Get(); }

 protected:
  void Start() override;

 private:
  engine::Handle<engine::GameObject> m_go;
};

}  // namespace foundation
