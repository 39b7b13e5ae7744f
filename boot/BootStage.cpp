/*
 * Forwards the download procedure's stage requests to the scene managers, the settings initializer
 * and the screens. The managers are looked up at each call; where a lookup gives null, the request
 * is dropped and its task ends normally. Dialogs and the progress bar go through
 * ScreensOrHeadless, which has an answer even when no screens are registered.
 */
#include "boot/BootStage.h"

#include "boot/BootScreens.h"
#include "boot/Fade.h"
#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "boot/SceneTransitionManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "net/download/DownloadProc.h"

namespace boot {

void BootDownloadStage::SendInitialized() { SceneTransitionManager::SendInitialized(); }

engine::Task<void> BootDownloadStage::PurgeStageTask() {
  if (auto* manager = SceneTransitionManager::TryInstance()) {
    // The download procedure asks from inside its own stage: that instance stays until the next change.
    auto* proc = engine::Engine::Current().FindObjectOfType<net::DownloadProc>(true);
    // With no download procedure present, null is passed and no instance is named to be kept.
    engine::Task<void> purge = manager->PurgeStageTask(proc ? proc->gameObject() : nullptr);
    co_await purge;
  }
}

engine::Task<void> BootDownloadStage::WaitForFadeIn() { return Fade::WaitForFadeIn(); }

void BootDownloadStage::UnloadSettings() {
  if (auto* init = Initializer::TryInstance()) init->UnloadSettings();
}

engine::Task<void> BootDownloadStage::LoadSettings() {
  if (auto* init = Initializer::TryInstance()) {
    engine::Task<void> load = init->LoadSettings();
    co_await load;
  }
}

// The index of the pressed button is dropped: the finished task only tells the caller that the
// dialog has ended.
engine::Task<void> BootDownloadStage::ShowMessage(std::string messageId, std::vector<std::string> values) {
  engine::Task<int> dialog = ScreensOrHeadless().OpenTask(messageId, std::move(values));
  co_await dialog;
}

engine::Task<void> BootDownloadStage::ShowNotice(std::string text, std::string button) {
  engine::Task<int> dialog = ScreensOrHeadless().NoticeTask(text, {button});
  co_await dialog;
}

std::unique_ptr<net::IProgressBar> BootDownloadStage::MakeProgressBar(engine::Image* image, engine::Text* text,
                                                                      std::vector<float> weights) {
  return ScreensOrHeadless().MakeProgressBar(image, text, std::move(weights));
}

void BootDownloadStage::SendTrigger(std::string trigger) {
  if (auto* container = SceneTransitionContainer::Instance()) container->SendTrigger(trigger);
}

void RegisterStageServices() {
  auto& e = engine::Engine::Current();
  // An implementation set earlier is kept, so a replacement has to be registered before this runs.
  // A second call changes nothing.
  if (!e.GetService<net::IDownloadStage>()) e.SetService<net::IDownloadStage>(std::make_shared<BootDownloadStage>());
}

}  // namespace boot
