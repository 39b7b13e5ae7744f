// The game's sound through the real level: the content's sheets, the saved switches at start-up, the
// board's and the flow's cues, and the level's settings window switching the volumes.
#include <algorithm>

#include "../puzzle/flow/PlayerSideFixture.h"
#include "engine/audio/AudioPlayer.h"
#include "puzzle/board/SwapManager.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundStartup.h"

namespace servicestest {
namespace {

using puzzle::flow::SoundGroup;

// Builds on the level fixture, so the cues come from real play. The sound is not started in the
// set-up, because a test may first want to change the saved switches that the start reads.
class LevelSoundTest : public puzzle::flow::PlayerSideFixture {
 protected:
  void StartSound() {
    services::SoundStartOptions options;
    options.sheetFolder = std::filesystem::path(MT_CONTENT_DIR) / "sound";
    manager = services::CreateSoundManager(options);
    // The manager is ready only after frames have run, so nothing may be expected to sound before
    // this.
    engine.StepFrames(2);
    ASSERT_TRUE(manager->Initialized);
    backend = dynamic_cast<engine::NullAudioBackend*>(&engine::AudioPlayer::Get().backend());
    ASSERT_NE(backend, nullptr);
  }
  // Looks through every cue the backend has recorded, so a sound that has already ended still
  // counts.
  bool Played(const std::string& cue) const {
    auto cues = backend->PlayedCues();
    return std::find(cues.begin(), cues.end(), cue) != cues.end();
  }
  float Volume(const char* category) const { return engine::AudioPlayer::Get().CategoryVolume(category); }

  services::SoundManager* manager = nullptr;
  engine::NullAudioBackend* backend = nullptr;
};

TEST_F(LevelSoundTest, TheSavedSwitchesMuteOnlyTheirCategoriesAtStartUp) {
  app->SetIsBgmVolumeEnable(false);
  app->SetIsMimletSeVolumeEnable(false);
  // Set before the start on purpose: if the start put enabled groups back to full volume, the last
  // check would read 1 instead of 0.5.
  engine::AudioPlayer::Get().SetCategoryVolume("se", 0.5f);  // an enabled group keeps what the player had
  StartSound();
  EXPECT_FLOAT_EQ(Volume("bgm"), 0.0f);
  EXPECT_FLOAT_EQ(Volume("charase"), 0.0f);
  EXPECT_FLOAT_EQ(Volume("se"), 0.5f);
}

TEST_F(LevelSoundTest, TheBoardsAndTheFlowsCuesPlayAndTheSettingsWindowSwitchesTheVolumes) {
  StartSound();
  services::InstallVolumeSwitches(side->settings);
  StartLevel(10);
  ASSERT_TRUE(Playable());
  EXPECT_TRUE(Played("se_jin_puz_start"));
  session->play.swap->RegisterBoth(Board().GetSlot({1, 0}), Board().GetSlot({1, 1}));
  // A swap plays out over many frames, so its cue is looked for once the board is at rest and no
  // swap is running.
  ASSERT_TRUE(StepUntil([this] { return Board().IsBoardStable() && !session->play.swap->IsSwapping(); }));
  EXPECT_TRUE(Played("se_puz_piece01"));

  side->settings.ToggleWindow();
  EXPECT_TRUE(Played("se_sys_choices_op"));
  side->settings.PressSoundSwitch(SoundGroup::BGM);
  // One press has to change both the saved switch and the volume that is heard.
  EXPECT_FALSE(app->IsBgmVolumeEnable());
  EXPECT_FLOAT_EQ(Volume("bgm"), 0.0f);
  side->settings.PressSoundSwitch(SoundGroup::VOICE);
  EXPECT_FLOAT_EQ(Volume("charase"), 0.0f);
  side->settings.PressSoundSwitch(SoundGroup::BGM);
  // The second press brings the music back to full volume. The effects were never switched, so
  // they stand at 1 throughout.
  EXPECT_FLOAT_EQ(Volume("bgm"), 1.0f);
  EXPECT_FLOAT_EQ(Volume("se"), 1.0f);
}

}  // namespace
}  // namespace servicestest
