// The cue-sheet player over the null backend: sheets, cues, categories, music fades on the loop clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioPlayer.h"

namespace {

// Each case pairs a bad sheet with a fragment of the message expected for it. Only the fragment is
// searched for, so the wording around it may change but the fragment itself may not.
TEST(CueSheetTest, BrokenSheetsAreRefusedWithTheReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  for (const Case& c : {Case{"[1]", "not a JSON object"}, Case{"{}", "no \"cues\""},
                        Case{R"({"cues":{"a":{}}})", "neither a file nor a tone"},
                        Case{R"({"cues":{"a":{"tone":"440"}}})", "not a number"},
                        Case{R"({"cues":{"a":{"tone":440,"file":"x.wav"}}})", "both"},
                        Case{R"({"cues":{"a":{"tone":440,"volume":2}}})", "volume"},
                        Case{R"({"cues":{"a":{"tone":440,"seconds":0}}})", "length"},
                        Case{R"({"cues":{"a":{"tone":440,"loop":1}}})", "loop"},
                        Case{R"({"cues":{"a":{"file":"x.wav","labels":{"F":"y.wav"}}}})", "no selector"},
                        Case{R"({"cues":{"a":{"file":"x.wav","selector":"S","labels":{"F":""}}}})", "names no file"}}) {
    std::string error;
    EXPECT_FALSE(engine::CueSheet::Parse(c.text, "S", error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
  }
}

TEST(CueSheetTest, TheContentSheetsHoldThePuzzleCuesAsGeneratedWaves) {
  engine::Engine e;
  auto& player = engine::AudioPlayer::Get();
  const auto sound = std::filesystem::path(MT_SOURCE_DIR) / "content/sound";
  // The sheets go into one player, so the lookups below find a cue without naming its sheet. A
  // failed load ends the test here.
  for (const char* sheet : {"se_puzzle", "se_jin", "se_sys"}) ASSERT_TRUE(player.LoadCueSheetFile(sound / (std::string(sheet) + ".json")));
  for (const char* cue : {"se_jin_puz_start", "se_puz_piece01", "se_puz_bomb01", "se_sys_maru01"}) {
    const engine::Cue* c = player.FindCue(cue);
    ASSERT_NE(c, nullptr) << cue;
    // A sheet cue may not have both a file and a tone, so a file name here also shows that the cue
    // is no longer a synthesized tone.
    EXPECT_FALSE(c->file.empty()) << cue;
    EXPECT_EQ(c->category, "se");
  }
}

TEST(CueSheetTest, ASelectorLabelPicksTheCuesArrangement) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine e;
  auto& player = engine::AudioPlayer::Get();
  // The process id keeps test programs that run at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("mt_audio_selector_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string error;
  auto sheet = engine::CueSheet::Parse(R"({"name":"M","cues":{"theme":{"file":"a.wav","selector":"Main",
      "labels":{"Field":"b.wav"}}}})", "", error);
  ASSERT_TRUE(sheet) << error;
  ASSERT_TRUE(player.AddCueSheet(*sheet));
  player.SetSoundFolder(dir);
  // The stream is a temporary, so the file is written and closed when this statement ends, before
  // Play looks for it. One letter is no wave data: the test rests on the file being there, not on
  // its sound.
  std::ofstream(dir / "b.wav") << "B";  // only the label's arrangement is there
  EXPECT_EQ(player.Play("theme"), 0);   // no label yet: the cue's own file, which is missing
  player.SetSelectorLabel("Main", "Field");
  EXPECT_EQ(player.SelectorLabel("Main"), "Field");
  EXPECT_GT(player.Play("theme"), 0);  // the label's file
  player.SetSelectorLabel("Main", "Other");
  EXPECT_EQ(player.Play("theme"), 0);  // a label without a file of its own: the cue's own again
  std::filesystem::remove_all(dir);
}

// Gives each test an engine and a sheet "Main" with one short effect and two looping music cues.
// All are tones, so no sound files are needed. The player and backend pointers are borrowed, and
// tests look at the backend's voices to see what the player asked for.
class AudioPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    std::string error;
    auto sheet = engine::CueSheet::Parse(R"({"name":"Main","cues":{
        "se_hit": {"tone": 440, "seconds": 0.1, "volume": 0.5},
        "bgm_a": {"tone": 220, "category": "BGM", "loop": true},
        "bgm_b": {"tone": 330, "category": "BGM", "loop": true}}})",
                                         "", error);
    ASSERT_TRUE(sheet) << error;
    player = &engine::AudioPlayer::Get();
    ASSERT_TRUE(player->AddCueSheet(*sheet));
    // Only the null backend exposes its voices for checking. With another backend the cast gives
    // null and the assertion below stops the test.
    backend = dynamic_cast<engine::NullAudioBackend*>(&player->backend());
    ASSERT_NE(backend, nullptr);
  }
  // Steps of 0.1 s let frame counts be read as tenths of a second: Frames(5) is half a second.
  void Frames(int n) { e.StepFrames(n, 0.1); }

  engine::Engine e;
  engine::AudioPlayer* player = nullptr;
  engine::NullAudioBackend* backend = nullptr;
};

TEST_F(AudioPlayerTest, CuesPlayAtCueTimesCategoryVolumeAndEndOnTheirOwn) {
  player->SetCategoryVolume("SE", 0.5f);
  const int hit = player->Play("se_hit", 0.8f);
  ASSERT_GT(hit, 0);
  // Cue volume 0.5, times 0.8 from the caller, times 0.5 for the category, gives 0.2. The cue
  // names no category, so this also shows that it falls under "SE".
  EXPECT_FLOAT_EQ(backend->voices().back().volume, 0.5f * 0.8f * 0.5f);
  // The voice is already playing, so a category change must reach live voices: 0.5 x 0.8 x 1 =
  // 0.4.
  player->SetCategoryVolume("SE", 1.0f);
  EXPECT_FLOAT_EQ(backend->voices().back().volume, 0.4f);
  // Zero stands for no playback, so callers can tell a failed Play from a real id, which is
  // positive.
  EXPECT_EQ(player->Play("no_such_cue"), 0);
  EXPECT_TRUE(player->IsPlaying(hit));
  Frames(2);  // the 0.1 s tone is over
  EXPECT_FALSE(player->IsPlaying(hit));
}

TEST_F(AudioPlayerTest, MusicFadesInAndTheOldMusicFadesOutOnTheUnscaledClock) {
  e.time.timeScale = 0;  // a paused game still fades its music
  const int a = player->PlayMusic("bgm_a", 1.0);
  ASSERT_GT(a, 0);
  // The fade starts from silence and moves only with frames: five of them make 0.5 s of the 1 s
  // fade, hence 0.5 below.
  EXPECT_FLOAT_EQ(player->EffectiveVolume(a), 0.0f);
  Frames(5);
  EXPECT_NEAR(player->EffectiveVolume(a), 0.5f, 1e-4);
  Frames(5);
  EXPECT_NEAR(player->EffectiveVolume(a), 1.0f, 1e-4);
  EXPECT_EQ(player->PlayMusic("bgm_a", 1.0), a);  // the same music keeps playing

  const int b = player->PlayMusic("bgm_b", 0.5);
  // The new cue counts as current at once, although the old one is still sounding.
  EXPECT_EQ(player->CurrentMusicCue(), "bgm_b");
  // Both fades take the 0.5 s given for the new music. After 0.3 s they are 60% done, so the old
  // music is at 1 - 0.6 = 0.4 and the new at 0.6.
  Frames(3);
  EXPECT_NEAR(player->EffectiveVolume(a), 0.4f, 1e-4);  // cross-fading
  EXPECT_NEAR(player->EffectiveVolume(b), 0.6f, 1e-4);
  Frames(3);
  EXPECT_FALSE(player->IsPlaying(a));  // faded out and stopped
  EXPECT_NEAR(player->EffectiveVolume(b), 1.0f, 1e-4);
  // No frame is stepped before the checks, so this stop must act at once instead of fading.
  player->StopMusic();
  EXPECT_FALSE(player->IsPlaying(b));
  EXPECT_EQ(player->CurrentMusic(), 0);
}

TEST_F(AudioPlayerTest, RemovingASheetStopsItsVoices) {
  // This cue loops and would not end by itself, so only the removal can explain its stop.
  const int music = player->PlayMusic("bgm_a");
  player->RemoveCueSheet("Main");
  EXPECT_FALSE(player->IsPlaying(music));
  EXPECT_EQ(player->FindCue("se_hit"), nullptr);
  EXPECT_EQ(player->Play("se_hit"), 0);
}

TEST_F(AudioPlayerTest, APausedPlaybackHoldsItsPlaceUntilResumed) {
  const int hit = player->Play("se_hit");
  player->SetPaused(hit, true);
  EXPECT_TRUE(player->IsPaused(hit));
  Frames(3);  // 0.3 s: longer than the tone, but paused
  // A paused playback still counts as playing, so IsPlaying alone does not tell whether it can be
  // heard.
  EXPECT_TRUE(player->IsPlaying(hit));
  player->SetPaused(hit, false);
  Frames(2);
  EXPECT_FALSE(player->IsPlaying(hit));
}

TEST_F(AudioPlayerTest, ASheetByNameAndTheCallersLoopFlagOverrideTheCue) {
  std::string error;
  // Both sheets now hold a "se_hit". This one sets no volume, which lets the gain check below tell
  // which of the two was played.
  auto other = engine::CueSheet::Parse(R"({"name":"Other","cues":{"se_hit":{"tone":880}}})", "", error);
  ASSERT_TRUE(player->AddCueSheet(*other));
  engine::PlayOptions options;
  options.sheet = "Main";
  // The cue in the sheet does not ask to loop, so a looping voice can only come from this option.
  options.loop = true;
  const int id = player->Play("se_hit", options);
  ASSERT_GT(id, 0);
  EXPECT_TRUE(backend->voices().back().loop);
  player->SetGain(id, 0.5f);
  EXPECT_FLOAT_EQ(player->EffectiveVolume(id), 0.25f);  // cue 0.5 x gain 0.5
  // An unknown sheet name fails even though other sheets hold the cue; there is no fallback to
  // them.
  options.sheet = "Nowhere";
  EXPECT_EQ(player->Play("se_hit", options), 0);
  ASSERT_NE(player->GetCueSheet("Other"), nullptr);
  EXPECT_EQ(player->GetCueSheet("Nowhere"), nullptr);
}

}  // namespace
