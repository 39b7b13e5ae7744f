// The downloaded story scripts: a page of the script archive (main.html: its script elements, inline or
// naming the archive's files) loaded into the embedded JavaScript engine as the bridge loads it, beside
// the content's own scripts, with its timers run on a clock driven by hand. A script error is logged, a
// runaway script is stopped by the time limit, a source outside the archive is refused; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzScripts.h"
#include "engine/Log.h"
#include "script/JsRuntime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const auto page = fuzz::StoryFolder() / "fuzz.html";
  fuzz::WriteInput(std::filesystem::relative(page, fuzz::WorkFolder()).string(),
                   std::string_view(reinterpret_cast<const char*>(data), size));
  double now = 0;
  std::size_t posted = 0;
  script::JsRuntime runtime([&posted](std::string) { ++posted; }, [&now] { return now; }, 0.2);
  runtime.LoadPage(page);
  for (int i = 0; i < 10; ++i) {
    now += 0.5;
    runtime.RunTimers();
  }
  return 0;
}
