#pragma once
// What the field's tests share: the message dialogs answered from a table (and recorded), and a script
// bridge that records every text the game evaluates in the page before passing it on.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "boot/BootScreens.h"
#include "engine/Engine.h"
#include "engine/Task.h"
#include "foundation/appstate/Services.h"

namespace fieldtest {

class AnsweringScreens : public boot::IBootScreens {
 public:
  std::map<std::string, int> answers;  // by message key; -1 (closed) otherwise
  std::vector<std::string> opened;
  engine::Task<int> OpenTask(std::string messageId, std::vector<std::string>) override {
    opened.push_back(messageId);
    co_await engine::NextFrame();
    auto it = answers.find(messageId);
    co_return it == answers.end() ? -1 : it->second;
  }
  engine::Task<int> ToggleTask(std::string messageId, int, ToggleCallback, std::vector<std::string> values) override {
    co_return co_await OpenTask(std::move(messageId), std::move(values));
  }
  engine::Task<int> NoticeTask(std::string, std::vector<std::string>) override { co_return -1; }
  engine::Task<void> WebViewTask(std::string, std::string) override { co_return; }
  std::unique_ptr<net::IProgressBar> MakeProgressBar(engine::Image*, engine::Text*, std::vector<float>) override {
    return nullptr;
  }
};

class RecordingBridge : public foundation::IScriptBridge {
 public:
  std::vector<std::string> sent;
  foundation::IScriptBridge* next = nullptr;
  void Send(const std::string& jsCode) override {
    sent.push_back(jsCode);
    if (next) next->Send(jsCode);
  }
};

// Puts a recorder in front of the current bridge (or none) of the current engine.
inline std::shared_ptr<RecordingBridge> RecordScriptTexts() {
  auto& e = engine::Engine::Current();
  auto recorder = std::make_shared<RecordingBridge>();
  recorder->next = e.GetService<foundation::IScriptBridge>();
  e.SetService<foundation::IScriptBridge>(recorder);
  return recorder;
}

inline std::shared_ptr<AnsweringScreens> InstallScreens() {
  auto screens = std::make_shared<AnsweringScreens>();
  engine::Engine::Current().SetService<boot::IBootScreens>(screens);
  return screens;
}

}  // namespace fieldtest
