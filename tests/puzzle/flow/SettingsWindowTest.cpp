#include <utility>
#include <vector>

#include "PlayerSideFixture.h"

namespace puzzle::flow {
namespace {

class SettingsWindowTest : public PlayerSideFixture {};

TEST_F(SettingsWindowTest, EachSwitchFlipsItsSavedFlagAndItsSoundGroup) {
  StartLevel(10);
  std::vector<std::pair<SoundGroup, bool>> volumes;
  side->settings.setVolumeEnable = [&](SoundGroup g, bool on) { volumes.emplace_back(g, on); };
  side->settings.ToggleWindow();
  auto flag = [this](SoundGroup g) {
    return g == SoundGroup::BGM ? app->IsBgmVolumeEnable() : g == SoundGroup::SE ? app->IsSeVolumeEnable()
                                                                                  : app->IsMimletSeVolumeEnable();
  };
  for (auto group : {SoundGroup::BGM, SoundGroup::SE, SoundGroup::VOICE}) {
    const bool before = flag(group);
    side->settings.PressSoundSwitch(group);
    EXPECT_EQ(flag(group), !before);
    EXPECT_EQ(side->settings.IsSwitchOn(group), !before);
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.back(), std::make_pair(group, !before));
    EXPECT_EQ(app->playerInfo().IsBgmVolumeEnable, app->IsBgmVolumeEnable());  // written to the saved record
  }
  side->settings.ToggleWindow();
  EXPECT_FALSE(side->settings.IsOpen);
}

}  // namespace
}  // namespace puzzle::flow
