#include "puppet/IconMarkerPool.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "foundation/appstate/Services.h"
#include "puppet/IconMarker.h"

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

}  // namespace puppet
