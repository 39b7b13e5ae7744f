// The canvases the story scripts build: the script's JSON for a choice list ({"select": [...], "header":
// {...}}) given to the story's select dialog, its check list and the floating buttons as the bridge hands
// it over. Each entry is a copy of the entry template whose canvas builder writes the entry's values
// onto its texts, images, colours, switches and buttons. A value the builder cannot use fails the call
// and leaves no entry behind; nothing crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "foundation/core/JsonNode.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/script/FloatingButtonDialog.h"
#include "ui/script/SelectDialog2.h"
#include "ui/script/StoryDialogs.h"

namespace {

template <class T>
void Run(engine::Engine& eng, engine::Task<T> task, const std::function<void()>& close) {
  eng.StepFrames(20);
  close();
  eng.StepUntil([&] { return task.IsCompleted(); }, 120);
  if (!task.IsCompleted()) return;
  try {
    (void)task.GetResult();
  } catch (const std::exception&) {
    // Refused values fail the script's call.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const foundation::JsonNode node = foundation::JsonNode::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const bool call = node.AsDictionary() && node.ContainsKey("select");
  const foundation::JsonNode values = call ? node["select"] : node;
  const foundation::JsonNode header = call ? node["header"] : foundation::JsonNode();
  engine::Engine eng;
  auto* canvasObject = engine::GameObject::Create<engine::RectTransform>("StoryCanvas");
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->UpdateLayout();
  engine::EventSystem::Get();
  ui::UIUtil::BackKeyInitialize();
  ui::DialogBuilder::RegisterShieldTemplate();
  ui::StoryDialogs dialogs = ui::StoryDialogBuilder::Build(canvasObject->transform());
  eng.StepFrames(2);
  Run(eng, dialogs.select->SelectTask(values, header), [&] { dialogs.select->Close(); });
  Run(eng, dialogs.select->CheckListTask(values, header), [&] { dialogs.select->Close(); });
  Run(eng, dialogs.floatButton->SelectTask(values), [&] { dialogs.floatButton->Close(); });
  eng.DestroyAll();
  return 0;
}
