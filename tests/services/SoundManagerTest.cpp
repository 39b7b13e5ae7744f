// The sound manager over the null backend: start-up, cue lookup, channels, volumes and the selector.
#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "services/sound/SoundStartup.h"

namespace servicestest {
namespace {

using services::Group;
using services::SoundManager;

class SoundManagerTest : public SoundFixture {};

TEST_F(SoundManagerTest, WaitsForTheSettingsThenRegistersTheDefaultSheets) {
  AddDefaultSheets();
  MakeManager();
  Frames(5);
  EXPECT_FALSE(manager->Initialized);
  EXPECT_TRUE(manager->CueSheetPair.empty());
  SetupSettings();
  Frames(2);
  EXPECT_TRUE(manager->Initialized);
  EXPECT_EQ(manager->SheetOfCue("se_puz_piece01"), "se_puzzle");
  EXPECT_EQ(manager->SheetOfCue("bgm_title"), "bgm");
  EXPECT_EQ(manager->CueSheetPair.size(), 10u);
  // Every flag on (no app data, or all true): the manager sets no category volume.
  for (const char* category : {"bgm", "se", "charase"}) EXPECT_FLOAT_EQ(player->CategoryVolume(category), 1.0f);
}

TEST_F(SoundManagerTest, ADefaultSheetThePlayerLacksIsLoggedAndSkippedAndTheStartUpStillEnds) {
  AddSheet("se_sys", Tone("se_sys_maru01"));  // the other five are missing
  SetupSettings();
  MakeManager();
  Frames(2);
  EXPECT_TRUE(manager->Initialized);
  EXPECT_TRUE(log.Contains("the cue sheet se_puzzle is not loaded"));
  EXPECT_EQ(manager->PlaySE("se_sys_maru01", false), 0);
}

TEST_F(SoundManagerTest, CueNamesAreLowerCasedUnlessTheCallerSaysOtherwiseAndAMissingCueAnswersMinusOne) {
  StartAll();
  EXPECT_EQ(manager->PlaySE("SE_PUZ_Piece01", false), 0);
  EXPECT_EQ(Last().cue, "se_puz_piece01");
  const auto played = backend->voices().size();
  EXPECT_EQ(manager->PlaySE("SE_PUZ_PIECE01", false, true, false), -1);
  EXPECT_EQ(manager->PlaySE("no_such_cue", false, false), -1);
  EXPECT_EQ(manager->PlayBgm("no_such_music"), -1);
  EXPECT_EQ(backend->voices().size(), played);  // nothing played, nothing thrown
  EXPECT_TRUE(log.Contains("no registered cue sheet has the cue \"no_such_cue\""));
}

TEST_F(SoundManagerTest, WhenTwoSheetsHoldACueTheOneRegisteredLastWins) {
  StartAll();
  AddSheet("extra_a", Tone("se_puz_piece01"));
  AddSheet("extra_b", Tone("se_puz_piece01"));
  // Registered in the other order than added: the registration decides.
  auto b = manager->RegisterSheetName("extra_b");
  auto a = manager->RegisterSheetName("extra_a");
  Frames(1);
  ASSERT_TRUE(a.IsCompletedSuccessfully() && b.IsCompletedSuccessfully());
  EXPECT_EQ(manager->SheetOfCue("se_puz_piece01"), "extra_a");
  manager->PlaySE("se_puz_piece01", false, false);
  EXPECT_EQ(manager->m_SECommonSource.cueSheet, "extra_a");
}

TEST_F(SoundManagerTest, ChannelsAreTakenInOrderReusedWhenFinishedAndNeverShrink) {
  StartAll();
  EXPECT_EQ(manager->PlaySE("se_puz_long", false), 0);
  EXPECT_EQ(manager->PlaySE("se_puz_long", false), 1);
  EXPECT_EQ(manager->PlaySE("se_puz_long", false), 2);
  EXPECT_EQ(manager->PlaySE("se_puz_long", false), 3);  // all three playing: a fourth
  manager->Stop(1);
  EXPECT_EQ(manager->PlaySE("se_puz_piece01", false), 1);  // stopped: free again
  Frames(3);                                                // the 0.2 s cue on channel 1 is over
  EXPECT_EQ(manager->PlaySE("se_puz_piece01", false), 1);
  EXPECT_EQ(manager->Channels.size(), 4u);
  // A paused channel is still taken.
  manager->Pause(0);
  Frames(60);  // the long cues of 2 and 3 are over; 0 is held by its pause
  EXPECT_EQ(manager->PlaySE("se_puz_piece01", false), 1);
  EXPECT_EQ(manager->PlaySE("se_puz_piece01", false), 2);
  manager->Resume(0);
  EXPECT_EQ(manager->Channels[0]->status(), services::PlaybackStatus::Playing);
  for (int ch : {-1, 4, 99}) {
    manager->Stop(ch);
    manager->Pause(ch);
    manager->Resume(ch);
  }
  EXPECT_EQ(manager->Channels.size(), 4u);
}

TEST_F(SoundManagerTest, TheSharedSourcesAnswerMinusOneAndTheEffectsOverlap) {
  StartAll();
  EXPECT_EQ(manager->PlaySE("se_puz_long", false, false), -1);
  const int first = manager->m_SECommonSource.playback();
  EXPECT_EQ(manager->PlaySE("se_puz_piece01", true, false), -1);
  EXPECT_TRUE(player->IsPlaying(first));  // the shared source does not stop what it played
  EXPECT_TRUE(Last().loop);
  EXPECT_EQ(manager->PlayBgm("BGM_TITLE"), -1);
  EXPECT_EQ(player->CurrentMusicCue(), "bgm_title");
  EXPECT_TRUE(Last().loop);  // looping belongs to the music cue
  manager->PlayBgm("bgm_puzzle");
  EXPECT_EQ(player->CurrentMusicCue(), "bgm_puzzle");
  manager->StopBgm();
  EXPECT_EQ(player->CurrentMusic(), 0);
  manager->m_SECommonSource.Stop();
}

TEST_F(SoundManagerTest, VolumeGroupsSetTheirCategoriesAndOtherValuesDoNothing) {
  StartAll();
  manager->SetVolumeEnable(Group::BGM, false);
  manager->SetVolumeEnable(Group::VOICE, false);
  manager->SetVolumeEnable(static_cast<Group>(7), false);
  EXPECT_FLOAT_EQ(player->CategoryVolume("bgm"), 0.0f);
  EXPECT_FLOAT_EQ(player->CategoryVolume("se"), 1.0f);
  EXPECT_FLOAT_EQ(player->CategoryVolume("charase"), 0.0f);
  manager->PlayBgm("bgm_title");
  EXPECT_FLOAT_EQ(Last().volume, 0.0f);
  manager->SetVolumeEnable(Group::BGM, true);
  EXPECT_FLOAT_EQ(Last().volume, 1.0f);  // the music playing comes back up
}

TEST_F(SoundManagerTest, TheMainThemeSelectorReachesThePlayer) {
  StartAll();
  manager->SetSelectorLabel(SoundManager::MainThemeSelector, SoundManager::MainThemeLabelInTitle);
  EXPECT_EQ(player->SelectorLabel("MainTheme"), "Title");
  ASSERT_NE((*manager)["bgm"], nullptr);
  EXPECT_EQ((*manager)["nowhere"], nullptr);
}

TEST_F(SoundManagerTest, TheContentSheetsRegisterAndHoldEveryCueTheGameNames) {
  services::SoundStartOptions options;
  options.sheetFolder = std::filesystem::path(MT_CONTENT_DIR) / "sound";
  services::CreateSoundManager(options);
  Frames(2);
  auto* m = SoundManager::TryInstance();
  ASSERT_TRUE(m && m->Initialized);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  for (const char* cue : {"bgm_title", "se_sys_maru01", "se_sys_ok01", "se_sys_cursor01", "se_sys_delete01",
                          "se_sys_scroll01", "se_sys_gamestart", "se_sys_choices_op", "se_sys_choices_close",
                          "se_jin_puz_start", "se_jin_puz_clear", "se_puz_rensa00", "se_puz_rensa05",
                          "se_puz_bomb01", "se_puz_sppiece06", "se_char_fennik_hand"})
    EXPECT_FALSE(m->SheetOfCue(cue).empty()) << cue;
  // Every transition's cues are cues of the sheets.
  auto* s = services::SoundSettings::Instance();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->m_soundPairs.size(), 8u);
  for (const auto& pair : s->m_soundPairs)
    for (const auto& cue : {pair.inCueName, pair.outCueName})
      if (!cue.empty()) {
        EXPECT_FALSE(m->SheetOfCue(cue).empty()) << cue;
      }
  // The generated waves are there for them: the title music plays from its file.
  services::SoundPlayer::TryInstance()->PlayBgmByName("bgm_title");
  EXPECT_NE(player->CurrentMusic(), 0);
}

// The window's backend over SDL's dummy driver: the title music (in its title arrangement) and a puzzle cue
// decode from the generated waves and play.
TEST_F(SoundManagerTest, WithTheMixerTheTitleMusicAndThePuzzleCuesPlay) {
  services::SoundStartOptions options;
  options.sheetFolder = std::filesystem::path(MT_CONTENT_DIR) / "sound";
  options.openDevice = true;
  services::CreateSoundManager(options);
  if (dynamic_cast<engine::NullAudioBackend*>(&player->backend())) GTEST_SKIP() << "no audio driver";
  Frames(2);
  auto* m = SoundManager::TryInstance();
  ASSERT_TRUE(m && m->Initialized);
  m->SetSelectorLabel(SoundManager::MainThemeSelector, SoundManager::MainThemeLabelInTitle);
  services::SoundPlayer::TryInstance()->PlayBgmByName("bgm_title");
  m->SetSelectorLabel(SoundManager::MainThemeSelector, SoundManager::MainThemeLabelInField);
  EXPECT_TRUE(player->IsPlaying(player->CurrentMusic()));
  EXPECT_EQ(services::SoundPlayer::TryInstance()->PlaySeByName("SE_PUZ_BOMB01"), 0);
  EXPECT_EQ(m->Channels[0]->status(), services::PlaybackStatus::Playing);
  EXPECT_TRUE(log.Warnings().empty()) << log.Warnings().front();
  player->SetBackend(nullptr);
}

}  // namespace
}  // namespace servicestest
