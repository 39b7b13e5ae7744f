#include "foundation/presentation/LoadObject.h"

#include "engine/assets/Assets.h"

namespace foundation {

void LoadObject::Start() {
  if (m_ref.empty()) return;
  auto h = engine::Assets::Get().InstantiateAsync(m_ref, nullptr, false, true, this);
  // Completion callbacks never run for a dead owner, so `this` is alive here.
  h.AddCompleted([this](auto done) { m_go = done.Result(); });
}

}  // namespace foundation
