#pragma once
// The spinner shown while server requests run. It is counted, so overlapping requests keep one spinner,
// and it lingers 0.5 s after the last Hide so that back-to-back requests do not make it flicker. A Hide
// without a matching Show is refused with a warning (the count never goes below zero). The first running
// icon of an engine becomes the network manager's busy indicator, unless another was installed.
#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "foundation/core/Singleton.h"
#include "net/NetCollaborators.h"

namespace engine {
class Image;
}  // namespace engine

namespace ui {

class RunningIcon : public foundation::SingletonBehaviour<RunningIcon> {
 public:
  static constexpr float HideDelaySeconds = 0.5f;

  engine::Handle<engine::Image> m_rotObject;

  void Show();
  void Hide();
  int showCount() const { return m_showCount; }
  bool IsSpinning() const { return !m_rotStream.IsDisposed(); }

 protected:
  void AwakeChild() override;
  void Start() override;
  void OnDestroy() override;

 private:
  int m_showCount = 0;
  engine::Subscription m_hideStream;
  engine::Subscription m_rotStream;
};

// The network manager's busy indicator over the scene's running icon; nothing while there is none.
class RunningIconIndicator : public net::IRunningIndicator {
 public:
  void Show() override;
  void Hide() override;
};

}  // namespace ui
