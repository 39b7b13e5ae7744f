#include "puppet/IconMarkerPool.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "foundation/appstate/Services.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "puppet/IconMarker.h"
#include "puppet/PuppetTemplates.h"

namespace puppet {
namespace {

// The talk reaches the markers as an engine service; the service asks whichever pool is current.
class PoolMarkers final : public script::IIconMarkers {
 public:
  void SetMarkersVisible(bool visible) override {
    if (auto* pool = IconMarkerPool::TryInstance()) pool->SetActive(visible);
  }
};

}  // namespace

void IconMarkerPool::AwakeChild() {
  if (!foundation::FindService<script::IIconMarkers>())
    engine::Engine::Current().SetService<script::IIconMarkers>(std::make_shared<PoolMarkers>());
}

void IconMarkerPool::Add(Kind kind, engine::GameObject* fieldPuppet) {
  const int index = static_cast<int>(kind);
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

std::vector<std::string> IconMarkerPool::PlaceholderIcons() {
  std::vector<std::string> names;
  for (int i = 0; i < KindCount; ++i) names.push_back(std::string("Marker/") + KindName(static_cast<Kind>(i)));
  return names;
}

void IconMarkerPool::RegisterPlaceholderIcons(engine::Engine& engine) {
  for (int i = 0; i < KindCount; ++i) {
    const std::string kind = KindName(static_cast<Kind>(i));
    engine.RegisterTemplate("Marker/" + kind, [kind](engine::Transform* parent) {
      auto* go = engine::GameObject::Create<engine::RectTransform>("Marker_" + kind, parent);
      go->GetComponent<engine::RectTransform>()->SetSizeDelta({56, 56});
      auto* badge = go->AddComponent<engine::Image>();
      badge->SetColor(engine::Color(1.0f, 0.96f, 0.85f));
      auto* letterGo = engine::GameObject::Create<engine::RectTransform>("Initial", go->transform());
      letterGo->GetComponent<engine::RectTransform>()->Stretch();
      auto* letter = letterGo->AddComponent<engine::Text>();
      letter->SetText(kind.substr(0, 1));
      letter->SetFontSize(30);
      letter->SetAlignment(engine::TextAnchor::MiddleCenter);
      letter->SetColor(engine::Color(0.25f, 0.2f, 0.15f));
      go->AddComponent<IconMarker>();
      return go;
    });
  }
}

}  // namespace puppet
