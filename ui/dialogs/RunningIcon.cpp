/*
 * Shows a counted spinner that turns by a frame hook and hides after a delay. The first Show
 * starts the hook, the last Hide schedules the delayed call that stops it, and a Show in between
 * cancels that call. The indicator class forwards the network side's requests to the current icon.
 */
#include "ui/dialogs/RunningIcon.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

namespace ui {

using namespace engine;

void RunningIcon::AwakeChild() {
  auto& e = Engine::Current();
  if (!e.GetService<net::IRunningIndicator>())
    e.SetService<net::IRunningIndicator>(std::make_shared<RunningIconIndicator>());
}

void RunningIcon::Start() { gameObject()->SetActive(false); }

void RunningIconIndicator::Show() {
  if (auto* icon = RunningIcon::Instance()) icon->Show();
}

void RunningIconIndicator::Hide() {
  if (auto* icon = RunningIcon::Instance()) icon->Hide();
}

void RunningIcon::OnDestroy() {
  m_hideStream.Dispose();
  m_rotStream.Dispose();
  SingletonBehaviour<RunningIcon>::OnDestroy();
}

void RunningIcon::Show() {
  if (m_showCount == 0) {
    gameObject()->SetActive(true);
    m_hideStream.Dispose();
    // A Show during the linger finds the hook still running and keeps it; adding another would
    // double the speed.
    if (m_rotStream.IsDisposed()) {
      Handle<Image> rot = m_rotObject;
      m_rotStream = Engine::Current().AddFrameHook(FramePhase::Update, [rot] {
        auto* img = rot.Get();
        if (!img) return;
        auto* t = img->transform();
        // Steps are per frame: 3 degrees make a turn in 120 frames, and the fill restarts from 0
        // after about 100.
        t->SetLocalEulerAngles(t->localEulerAngles() + Vector3(0, 0, -3));
        float f = img->fillAmount() + 0.01f;
        img->SetFillAmount(f > 1.0f ? 0.0f : f);
      });
    }
  }
  ++m_showCount;
}

void RunningIcon::Hide() {
  if (m_showCount <= 0) {
    Log::Warn("RunningIcon: Hide without a matching Show ignored");
    return;
  }
  if (--m_showCount > 0) return;
  m_hideStream.Dispose();
  Handle<RunningIcon> self = this;
  auto hide = tween::DelayedCall(HideDelaySeconds, [self] {
    if (auto* icon = self.Get()) {
      icon->gameObject()->SetActive(false);
      icon->m_rotStream.Dispose();
      icon->m_hideStream.Release();
    }
  });
  // The link ties the delayed call to this icon's life.
  hide.SetLink(this);
  m_hideStream = Subscription([hide]() mutable { hide.Kill(false); });
}

}  // namespace ui
