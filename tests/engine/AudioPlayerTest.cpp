// The cue-sheet player over the null backend: sheets, cues, categories, music fades on the loop clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioPlayer.h"

namespace {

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
                        Case{R"({"cues":{"a":{"tone":440,"loop":1}}})", "loop"}}) {
    std::string error;
    EXPECT_FALSE(engine::CueSheet::Parse(c.text, "S", error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
  }
}

TEST(CueSheetTest, TheContentSheetHasThePuzzleCuesAsTones) {
  engine::Engine e;
  auto& player = engine::AudioPlayer::Get();
  ASSERT_TRUE(player.LoadCueSheetFile(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content/sound/Puzzle.json"));
  for (const char* cue : {"se_jin_puz_start", "SE_PUZ_PIECE01", "SE_PUZ_BOMB01", "se_sys_maru01"}) {
    const engine::Cue* c = player.FindCue(cue);
    ASSERT_NE(c, nullptr) << cue;
    EXPECT_GT(c->toneHz, 0) << cue;
    EXPECT_EQ(c->category, "SE");
  }
}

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
    backend = dynamic_cast<engine::NullAudioBackend*>(&player->backend());
    ASSERT_NE(backend, nullptr);
  }
  void Frames(int n) { e.StepFrames(n, 0.1); }

  engine::Engine e;
  engine::AudioPlayer* player = nullptr;
  engine::NullAudioBackend* backend = nullptr;
};

TEST_F(AudioPlayerTest, CuesPlayAtCueTimesCategoryVolumeAndEndOnTheirOwn) {
  player->SetCategoryVolume("SE", 0.5f);
  const int hit = player->Play("se_hit", 0.8f);
  ASSERT_GT(hit, 0);
  EXPECT_FLOAT_EQ(backend->voices().back().volume, 0.5f * 0.8f * 0.5f);
  player->SetCategoryVolume("SE", 1.0f);
  EXPECT_FLOAT_EQ(backend->voices().back().volume, 0.4f);
  EXPECT_EQ(player->Play("no_such_cue"), 0);
  EXPECT_TRUE(player->IsPlaying(hit));
  Frames(2);  // the 0.1 s tone is over
  EXPECT_FALSE(player->IsPlaying(hit));
}

TEST_F(AudioPlayerTest, MusicFadesInAndTheOldMusicFadesOutOnTheUnscaledClock) {
  e.time.timeScale = 0;  // a paused game still fades its music
  const int a = player->PlayMusic("bgm_a", 1.0);
  ASSERT_GT(a, 0);
  EXPECT_FLOAT_EQ(player->EffectiveVolume(a), 0.0f);
  Frames(5);
  EXPECT_NEAR(player->EffectiveVolume(a), 0.5f, 1e-4);
  Frames(5);
  EXPECT_NEAR(player->EffectiveVolume(a), 1.0f, 1e-4);
  EXPECT_EQ(player->PlayMusic("bgm_a", 1.0), a);  // the same music keeps playing

  const int b = player->PlayMusic("bgm_b", 0.5);
  EXPECT_EQ(player->CurrentMusicCue(), "bgm_b");
  Frames(3);
  EXPECT_NEAR(player->EffectiveVolume(a), 0.4f, 1e-4);  // cross-fading
  EXPECT_NEAR(player->EffectiveVolume(b), 0.6f, 1e-4);
  Frames(3);
  EXPECT_FALSE(player->IsPlaying(a));  // faded out and stopped
  EXPECT_NEAR(player->EffectiveVolume(b), 1.0f, 1e-4);
  player->StopMusic();
  EXPECT_FALSE(player->IsPlaying(b));
  EXPECT_EQ(player->CurrentMusic(), 0);
}

TEST_F(AudioPlayerTest, RemovingASheetStopsItsVoices) {
  const int music = player->PlayMusic("bgm_a");
  player->RemoveCueSheet("Main");
  EXPECT_FALSE(player->IsPlaying(music));
  EXPECT_EQ(player->FindCue("se_hit"), nullptr);
  EXPECT_EQ(player->Play("se_hit"), 0);
}

}  // namespace
