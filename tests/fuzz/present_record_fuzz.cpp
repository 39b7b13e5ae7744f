// Present records as the server's present list answer carries them (title, description, times, item),
// through the present box the player opens: each record becomes an entry, its detail view is set up
// (the description checked for another player's record, the row's dates and icon), and the receive list
// is made with a full and an empty heart stock. Nothing crashes, overflows or hangs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/MessageCodec.h"
#include "api/Messages.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "net/NetManager.h"
#include "ui/presents/PresentBox.h"
#include "ui/presents/PresentTemplates.h"

namespace {
constexpr int kEntriesShown = 16;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  api::PresentListResponse answer;
  try {
    answer = api::Parse<api::PresentListResponse>(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const api::ParseError&) {
    return 0;
  }
  std::vector<ui::PresentBox::Entry> entries;
  for (const auto& p : answer.list()) entries.emplace_back(p);
  engine::Engine eng;
  ui::RegisterPresentTemplates();
  auto* go = eng.Instantiate(ui::PresentBox::kTemplateName);
  auto* box = go ? go->GetComponent<ui::PresentBox>() : nullptr;
  for (int i = 0; box && i < static_cast<int>(entries.size()) && i < kEntriesShown; ++i) {
    auto setup = box->SetupDetailTask(entries[static_cast<std::size_t>(i)]);
    eng.StepUntil([&] { return setup.IsCompleted(); }, 5);
    (void)ui::PresentBox::IsHeartPresent(entries[static_cast<std::size_t>(i)]);
  }
  int excess = 0;
  for (int hearts : {0, 5}) {
    auto kept = ui::PresentBox::ReceivableEntries(entries, hearts, 5, excess);
    if (excess < 0 || kept.size() > entries.size()) std::abort();
    (void)ui::PresentBox::ResultText(kept);
  }
  eng.DestroyAll();
  return 0;
}
