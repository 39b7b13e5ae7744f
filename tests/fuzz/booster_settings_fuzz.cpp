// A booster's settings (the item master's parameter text, {"MissileBomb": n, ..., "MoveUp": n}) as the
// level reads them when it places the chosen boosters: a content level is started with every booster
// set to the input, so each count reaches the board and the move counter.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzLevel.h"
#include "foundation/appstate/Services.h"
#include "puzzle/flow/BoosterItemManager.h"

namespace {

// The item master as far as the boosters read it: every booster carries the input as its parameter.
class BoosterMaster : public foundation::IItemMaster {
 public:
  explicit BoosterMaster(std::string parameter) : m_parameter(std::move(parameter)) {}
  std::optional<foundation::MstItemInfo> GetItem(const std::string& id) const override {
    return foundation::MstItemInfo{id, "Booster", m_parameter};
  }
  std::vector<foundation::MstItemInfo> AllItems() const override { return {}; }

 private:
  std::string m_parameter;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!puzzle::flow::BoosterUse::Parse(text)) return 0;  // refused: nothing is placed
  fuzz::LevelScene scene;
  scene.engine.SetService<foundation::IItemMaster>(std::make_shared<BoosterMaster>(std::move(text)));
  for (int i = 0; i < puzzle::flow::BoosterItemManager::BoosterCount; ++i)
    scene.app->BoostItemBox().push_back({*puzzle::flow::BoosterItemManager::GetBoosterName(i), false, 0});
  scene.StartAndSettle(fuzz::ContentLevel("LevelDatas/0/level-1.json"));
  return 0;
}
