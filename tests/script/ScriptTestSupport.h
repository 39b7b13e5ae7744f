#pragma once
// A scene with the script bridge's components and a small page written to a temporary folder. The page
// offers call(to, cmd, args) and records every reply in `replies` (the raw next(...) arguments as JSON).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "script/JavaScriptEngine.h"
#include "script/JavaScriptHandler.h"
#include "script/JsSceneManager.h"

namespace script::test {

inline constexpr const char* kBridgeJs = R"JS(
globalThis.replies = [];
globalThis.pending = new Map();
let nextId = 1;
function call(to, cmd, args) {
  const id = nextId++;
  return new Promise((resolve) => {
    pending.set(id, resolve);
    bridge.post(JSON.stringify({ id: id, data: Object.assign({ to: to, cmd: cmd }, args || {}) }));
  });
}
function next(id, value) {
  replies.push(arguments.length > 1 ? { id: id, value: value } : { id: id });
  const r = pending.get(id);
  if (r) { pending.delete(id); r(value); }
}
)JS";

class ScriptFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    engine::Log::ClearRecent();
    folder = std::filesystem::temp_directory_path() /
             ("mt-script-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "js");
    Write("js/bridge.js", kBridgeJs);
    Write("js/main.html", "<html><head><script src=\"bridge.js\"></script></head><body></body></html>");
    root = engine::GameObject::Create("Script");
    jsEngine = root->AddComponent<JavaScriptEngine>();
    handler = root->AddComponent<JavaScriptHandler>();
    sceneManager = root->AddComponent<JsSceneManager>();
    JavaScriptEngine::SetScriptFile((folder / "js" / "main.html").string());
  }
  void TearDown() override {
    eng.DestroyAll();
    std::filesystem::remove_all(folder);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(folder / rel, std::ios::binary) << text;
  }
  // Starts the components and loads the page.
  void Boot() { eng.StepFrames(1); }
  std::string Eval(const std::string& js) { return jsEngine->Runtime().EvaluateToString(js).value_or("<error>"); }
  // Posts a message as the page would and runs one frame.
  void Post(const std::string& js) {
    jsEngine->Runtime().Evaluate(js);
    eng.StepFrames(1);
  }
  std::string Replies() { return Eval("JSON.stringify(replies)"); }
  bool Logged(const std::string& part) {
    for (const auto& l : engine::Log::RecentLines())
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }

  engine::Engine eng;
  std::filesystem::path folder;
  engine::GameObject* root = nullptr;
  JavaScriptEngine* jsEngine = nullptr;
  JavaScriptHandler* handler = nullptr;
  JsSceneManager* sceneManager = nullptr;
};

}  // namespace script::test
