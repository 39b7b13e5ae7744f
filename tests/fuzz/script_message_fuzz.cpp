// The script-to-game message protocol: each line of the input is one text a page posts (the bridge's
// {"id": n, "data": {"to", "cmd", ...}}), dispatched by the script stage the game runs (the engine with
// the content's bridge page, the value handler, the scene manager, the JSON storage, the wipe and the
// message dialogs) over some frames, its answers delivered to the page. A message that cannot be
// dispatched is answered with an error or dropped with a log line; nothing crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzScripts.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/appstate/AppData.h"
#include "foundation/persistence/SaveData.h"
#include "script/JavaScriptEngine.h"
#include "script/ScriptStage.h"

namespace {
constexpr std::size_t kMessages = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  static const auto page = [] {
    return fuzz::WriteInput("story/bridge.html", "<html><head><script src=\"lib/bridge.js\"></script></head></html>");
  }();
  (void)fuzz::StoryFolder();
  engine::Engine eng;
  const auto folder = fuzz::WorkFolder() / "data";
  engine::Files::SetDataFolder(folder);
  eng.SetService(std::make_shared<engine::Prefs>(folder / "prefs"));
  foundation::SaveData::Instance().LoadSaveData();
  engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
  script::ScriptStage::Register();
  script::JavaScriptEngine::SetScriptFile(page.string());
  script::ScriptStage::Build(nullptr);
  eng.StepFrames(2);
  auto* js = script::JavaScriptEngine::TryInstance();
  if (!js) std::abort();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (std::size_t n = 0; n < kMessages && !rest.empty(); ++n) {
    const std::size_t end = rest.find('\n');
    js->CommandQueue().Push(std::string(rest.substr(0, end)));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  for (int frame = 0; frame < 30; ++frame) eng.Step(frame % 5 == 0 ? 0.5 : 1.0 / 30.0);
  eng.DestroyAll();
  std::filesystem::remove_all(folder);
  return 0;
}
