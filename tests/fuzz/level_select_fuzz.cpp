// The level select window's level list ({"datas": [{"file": "..."}, ...]}) as fetched from the level
// server: refused with the list kept, or buttons for each file; the window then loads and starts the
// first and last listed files (served from the content's levels) in a running level scene.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzLevel.h"
#include "puzzle/flow/LevelSelectWindow.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const std::string list(reinterpret_cast<const char*>(data), size);
  static const std::string level =
      engine::Files::ReadFile(MT_SOURCE_DIR "/content/levels/LevelDatas/0/level-1.json").value_or("");
  fuzz::LevelScene scene;
  puzzle::flow::LevelSelectWindow window(*scene.session->flow, [&](std::string address) -> engine::Task<std::optional<std::string>> {
    co_await engine::NextFrame();
    co_return address == "list" ? list : level;
  });
  window.levelListAddress = "list";
  window.levelFileBaseAddress = "LevelDatas/";
  scene.StartAndSettle(fuzz::ContentLevel("LevelDatas/0/level-1.json"));
  auto run = [&](engine::Task<void> task) { scene.engine.StepUntil([&] { return task.IsCompleted(); }, 100, 1.0 / 30.0); };
  run(window.ActivateWindow());
  if (!window.Buttons.empty()) {
    const int first = window.Buttons.front().first, last = window.Buttons.back().first;
    run(window.OnClick(first));  // the choice closes the window and empties the buttons
    run(window.OnClick(last + 1));
    scene.engine.StepFrames(30, 1.0 / 30.0);
  }
  return 0;
}
