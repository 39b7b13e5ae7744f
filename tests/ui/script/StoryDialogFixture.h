/*
 * Gives the story dialog tests one common setup: a temporary page, the script engine that runs it,
 * the application data and the overlays. Commands travel from the page over the bridge to the
 * overlays, and answers collect in the page's replies list, which the helpers read back by
 * evaluating JavaScript. Nothing moves by itself, so a test must step frames between posting a
 * command and expecting its effect.
 */
#pragma once
// The dialog scene with the story overlays built as the game builds them and the real script bridge
// over a small page: `Call(to, cmd, args)` posts a command as a story script would, `Reply(n)` is what
// the page received for its n-th call (JSON.stringify of the value, or "-" while unanswered).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/appstate/AppData.h"
#include "script/JavaScriptEngine.h"
#include "script/JavaScriptHandler.h"
#include "script/JsSceneManager.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/ui/DialogTestSupport.h"
#include "ui/script/ConsoleDialog.h"
#include "ui/script/FloatingButtonDialog.h"
#include "ui/script/InputDialog.h"
#include "ui/script/SelectDialog2.h"
#include "ui/script/StoryDialogs.h"
#include "ui/script/TelopDialog.h"
#include "ui/script/WaitForInput.h"

namespace storytest {

class StoryDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs in parallel from sharing a folder; what an
    // earlier run left under the same name is removed first.
    folder = std::filesystem::temp_directory_path() /
             ("mt-story-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "js");
    std::ofstream(folder / "js" / "bridge.js") << script::test::kBridgeJs;
    // The page posts nothing by itself, so the first Call of a test gets bridge id 1.
    std::ofstream(folder / "js" / "main.html") << "<html><head><script src=\"bridge.js\"></script></head></html>";
    auto* root = engine::GameObject::Create("Script");
    js = root->AddComponent<script::JavaScriptEngine>();
    root->AddComponent<script::JavaScriptHandler>();
    root->AddComponent<script::JsSceneManager>();
    script::JavaScriptEngine::SetScriptFile((folder / "js" / "main.html").string());
    app = engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
    // With 0, waits for a tap do not advance on their own; tests that need the automatic advance
    // set a time themselves.
    app->SetAutoSkipTime(0);
    dialogs = ui::StoryDialogBuilder::Build(scene.canvas->transform());
    scene.Frames(2);
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& l : engine::Log::RecentLines()) std::fprintf(stderr, "log: %s\n", l.text.c_str());
    // The objects are destroyed before the folder that holds their script files is deleted.
    scene.engine.DestroyAll();
    std::filesystem::remove_all(folder);
  }

  std::string Eval(const std::string& code) { return js->Runtime().EvaluateToString(code).value_or("<error>"); }
  // Posts one command; answers its call number (from 0).
  int Call(const std::string& to, const std::string& cmd, const std::string& args = "{}") {
    js->Runtime().Evaluate("call('" + to + "','" + cmd + "'," + args + ")");
    scene.Frames(1);
    return calls++;
  }
  std::string Reply(int n) {
    // Call numbers start at 0 and bridge ids at 1, hence n + 1. An answer without a value reads as
    // "undefined", which differs from "-" for no answer yet.
    return Eval("(() => { const r = replies.find(r => r.id === " + std::to_string(n + 1) +
                "); return r ? JSON.stringify(r.value) : '-'; })()");
  }
  // Searches everything played since the list was last cleared, so clear it first when an earlier
  // sound could match.
  bool Played(const std::string& cue) const {
    return std::find(scene.sound->played.begin(), scene.sound->played.end(), cue) != scene.sound->played.end();
  }
  bool RunUntilReplied(int n, int maxFrames = 600) {
    return scene.engine.StepUntil([&] { return Reply(n) != "-"; }, maxFrames);
  }

  uitest::DialogScene scene;
  std::filesystem::path folder;
  script::JavaScriptEngine* js = nullptr;
  foundation::AppData* app = nullptr;
  ui::StoryDialogs dialogs;
  // Goes up with each posted command, including those whose answer a test ignores.
  int calls = 0;
};

}  // namespace storytest
