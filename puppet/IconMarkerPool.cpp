/*
 * Makes the markers that follow the field characters and switches them as one group. Add
 * instantiates the engine template named in `icons`, which RegisterIcons supplies under the names
 * from IconNames, and keeps a handle to the marker in m_iconList. SetActive and OnBeforeDestroy
 * then walk that list. Talks reach the current pool through a small service that AwakeChild
 * registers.
 */
#include "puppet/IconMarkerPool.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "foundation/appstate/Services.h"
#include "engine/ui/Graphic.h"
#include "puppet/IconMarker.h"
#include "puppet/PuppetTemplates.h"

namespace puppet {
namespace {

// The talk reaches the markers as an engine service; the service asks whichever pool is current.
class PoolMarkers final : public script::IIconMarkers {
 public:
  // Looks the pool up at each call, so the service holds no pointer to a pool that may be gone;
  // without a pool the call does nothing.
  void SetMarkersVisible(bool visible) override {
    if (auto* pool = IconMarkerPool::TryInstance()) pool->SetActive(visible);
  }
};

}  // namespace

void IconMarkerPool::AwakeChild() {
  // A PoolMarkers left by an earlier pool serves this one too, so one registration is enough.
  if (!foundation::FindService<script::IIconMarkers>())
    engine::Engine::Current().SetService<script::IIconMarkers>(std::make_shared<PoolMarkers>());
}

void IconMarkerPool::Add(Kind kind, engine::GameObject* fieldPuppet) {
  const int index = static_cast<int>(kind);
  // The range tests must come first, since they guard the access to icons[index].
  if (index < 0 || index >= static_cast<int>(icons.size()) || icons[index].empty()) {
    engine::Log::Error("IconMarkerPool: no icon for the kind {}", index);
    return;
  }
  engine::GameObject* go = engine::Engine::Current().Instantiate(icons[index], m_parentRect.Get());
  if (!go) return;
  auto* marker = go->GetComponent<IconMarker>();
  if (!marker) marker = go->AddComponent<IconMarker>();
  m_iconList.emplace_back(marker);
  marker->SetOffset(fieldPuppet, m_iconOffset);
}

void IconMarkerPool::SetActive(bool v) {
  for (auto& marker : m_iconList)
    if (marker) marker->SetActive(v);
}

void IconMarkerPool::OnBeforeDestroy() {
  if (m_isQuit) return;
  for (auto& marker : m_iconList)
    if (marker) engine::Destroy(marker->gameObject());
  m_iconList.clear();
}

const boot::MemberClass& IconMarkerPool::GetMembers() const {
  static const boot::MemberClass members = boot::MemberClassBuilder<IconMarkerPool>("IconMarkerPool")
                                               .Field("m_parentRect", &IconMarkerPool::m_parentRect)
                                               .Build();
  return members;
}

std::vector<std::string> IconMarkerPool::IconNames() {
  std::vector<std::string> names;
  for (int i = 0; i < KindCount; ++i) names.push_back(std::string("Marker/") + KindName(static_cast<Kind>(i)));
  return names;
}

void IconMarkerPool::RegisterIcons(engine::Engine& engine) {
  for (const std::string& name : IconNames()) {
    // The lambda copies the name because it can run after the loop variable is gone. The part
    // after the slash names the object: "Marker/X" gives "Marker_X".
    engine.RegisterTemplate(name, [name](engine::Transform* parent) {
      auto* go = engine::GameObject::Create<engine::RectTransform>("Marker_" + name.substr(name.find('/') + 1), parent);
      go->GetComponent<engine::RectTransform>()->SetSizeDelta({56, 56});
      auto* portrait = go->AddComponent<engine::Image>();
      portrait->SetSprite(engine::Sprite::Create(name, {56, 56}));
      go->AddComponent<IconMarker>();
      return go;
    });
  }
}

}  // namespace puppet
