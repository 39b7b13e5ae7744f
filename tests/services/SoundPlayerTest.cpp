// The sound player, the services it serves (board, dialogs, download, scripts), the animation and wipe
// sound components, and positional sources.
#include <gtest/gtest.h>

#include "../foundation/FakeServices.h"
#include "boot/Fade.h"
#include "SoundFixture.h"
#include "boot/TitleProc.h"
#include "engine/Transform.h"
#include "net/download/SoundLoader.h"
#include "puzzle/board/BoardServices.h"
#include "services/sound/PositionalSound.h"
#include "services/sound/SoundEvents.h"
#include "services/sound/SoundStartup.h"
#include "ui/dialogs/DialogSound.h"

namespace servicestest {
namespace {

// Drives the started sound system and judges results by the last voice the backend received, by
// the music the player reports and by what the calls return. The fixture supplies the player, the
// manager, the backend and the log, and StartAll has to run before cues are played, except where a
// test is about the start-up itself. Later tests reach the same manager through the board, dialog,
// download and script services, then through animation, wipe and positional components. Tasks and
// components make progress on engine frames, so tests step Frames before they read such results.
class SoundPlayerTest : public SoundFixture {};

TEST_F(SoundPlayerTest, NamesAreLowerCasedNothingLoopsAndTheSystemSoundsUseTheSharedSource) {
  StartAll();
  // The answer is a channel index, so the first cue played on a channel gives 0.
  EXPECT_EQ(soundPlayer->PlaySeByName("SE_SYS_OK01"), 0);
  EXPECT_EQ(Last().cue, "se_sys_ok01");
  EXPECT_FALSE(Last().loop);
  // With false the cue goes to the shared source, which has no channel number, so -1 here does not
  // mean that the cue was missing.
  EXPECT_EQ(soundPlayer->PlaySeByName("se_sys_ok01", false), -1);
  soundPlayer->PlaySE_Maru();
  EXPECT_EQ(manager->m_SECommonSource.cueName, "se_sys_maru01");
  // Still one channel: neither of the two plays through the shared source took a new one.
  EXPECT_EQ(manager->Channels.size(), 1u);
  EXPECT_EQ(soundPlayer->PlayBgmByName("bgm_title", true, false), -1);
  // The playback number is kept because the cue name alone could not tell music that kept playing
  // from the same music started again.
  const int music = player->CurrentMusic();
  EXPECT_EQ(soundPlayer->PlayBgmByName("bgm_title"), -1);
  EXPECT_EQ(player->CurrentMusic(), music);  // the same music, played the same way, keeps playing
  soundPlayer->StopBgm();
  // 0 is the answer when no music plays.
  EXPECT_EQ(player->CurrentMusic(), 0);
}

TEST_F(SoundPlayerTest, TheBoardTheDialogsAndTheDownloadReachTheRealManager) {
  StartAll();
  EXPECT_EQ(puzzle::board::Services::Sound().PlaySeByName("SE_PUZ_PIECE01", false, ""), -1);
  EXPECT_EQ(Last().cue, "se_puz_piece01");
  auto* dialogs = ui::DialogSound::Get();
  ASSERT_NE(dialogs, nullptr);
  EXPECT_EQ(dialogs->CueNames(1), std::make_pair(std::string("se_sys_ok01"), std::string("se_sys_maru01")));
  // An unknown number gives two empty names instead of an error.
  EXPECT_EQ(dialogs->CueNames(42), std::make_pair(std::string(), std::string()));
  dialogs->PlaySE_Maru();
  EXPECT_EQ(Last().cue, "se_sys_maru01");

  // The download adds a sheet to the player, then registers it with the manager.
  services::CreateSoundManager();  // the manager exists: the services are installed beside it
  // AddSheet makes the sheet known to the player, and the manager finds its cues after the
  // registration below, so this has to come first.
  AddSheet("extra", Tone("se_extra01"));
  auto* registry = e.GetService<net::ISoundSheetRegistry>();
  ASSERT_NE(registry, nullptr);
  auto registration = registry->RegisterSheetName("extra");
  // The registration is a task, so the engine is stepped before its result and the cue's sheet are
  // read.
  Frames(1);
  ASSERT_TRUE(registration.IsCompletedSuccessfully());
  EXPECT_EQ(manager->SheetOfCue("se_extra01"), "extra");

  // Once the player is gone the services are silent, not dangling.
  engine::Destroy(soundPlayer->gameObject());
  Frames(1);
  EXPECT_EQ(puzzle::board::Services::Sound().PlaySeByName("se_puz_piece01", false, ""), -1);
  dialogs->PlaySE_Maru();
}

// The title's music through the start-up's own step: it waits for the sound, starts the main theme in the
// title's arrangement and leaves the label at the field's.
TEST_F(SoundPlayerTest, TheTitleStartsTheMainThemeOnceTheSoundIsUp) {
  // The sheets are in place before the manager exists, so the later arrival of the settings is the
  // one thing it waits for.
  AddDefaultSheets();
  services::SoundStartOptions options;
  options.sheetFolder = "no-such-folder";  // no settings yet, wherever the test runs: the manager waits
  services::CreateSoundManager(options);
  // This test creates the manager itself, so the fixture's pointer is set by hand.
  manager = services::SoundManager::TryInstance();
  engine::Task<void> title = boot::TitleProc::PlayBgm();
  Frames(3);
  EXPECT_FALSE(title.IsCompleted());
  EXPECT_EQ(player->CurrentMusic(), 0);
  // This releases the wait: the manager can finish its start-up, and the title task, which depends
  // on it, completes after it.
  SetupSettings();
  Frames(3);
  ASSERT_TRUE(title.IsCompletedSuccessfully());
  EXPECT_EQ(player->CurrentMusicCue(), "bgm_title");
  EXPECT_EQ(player->SelectorLabel("MainTheme"), "Field");
  auto* sound = foundation::FindService<foundation::ISoundPlayer>();
  ASSERT_NE(sound, nullptr);
  // Stopping through the foundation interface has to reach the same player, which the next line
  // shows by its music number going to 0.
  sound->StopBgm();
  EXPECT_EQ(player->CurrentMusic(), 0);
}

TEST_F(SoundPlayerTest, TheScriptsPlayThroughTheTargetSound) {
  auto registry = std::make_shared<test::FakeScriptRegistry>();
  // The registry is installed before StartAll, so that it is there when the start-up enters the
  // target named Sound.
  e.SetService<foundation::IScriptTargetRegistry>(registry);
  StartAll();
  auto it = registry->targets.find("Sound");
  ASSERT_NE(it, registry->targets.end());
  // Script arguments arrive as JSON nodes in the order of the C++ parameters; the false picks the
  // shared source, as in a direct call.
  it->second->Invoke("PlaySeByName", {foundation::JsonNode(foundation::JsonValue("SE_SYS_OK01")),
                                      foundation::JsonNode(foundation::JsonValue(false))});
  EXPECT_EQ(Last().cue, "se_sys_ok01");
  it->second->Invoke("PlayBgmByName", {foundation::JsonNode(foundation::JsonValue("bgm_title"))});
  EXPECT_EQ(player->CurrentMusicCue(), "bgm_title");
  // An unknown method name throws, so a misspelt script call does not pass silently.
  EXPECT_THROW(it->second->Invoke("Explode", {}), foundation::InvalidOperationException);
}

TEST_F(SoundPlayerTest, AnAnimationEventAppliesItsAliasBeforeLowerCasing) {
  StartAll();
  // The sheet holds the cue under its aliased name, so hearing it below proves that the alias was
  // applied before the lookup.
  AddSheet("voices", Tone("voice_b02_x", "charase"));
  auto registration = manager->RegisterSheetName("voices");
  auto* ev = engine::GameObject::Create("Face")->AddComponent<services::SoundAnimationEvent>();
  ev->m_aliasOld = "a01";
  ev->m_aliasNew = "b02";
  // VOICE_a01_X first becomes VOICE_b02_X and is then lower-cased. In the other order the next
  // name, with its capital A01, would be replaced as well.
  EXPECT_EQ(ev->ApplyAlias("VOICE_a01_X"), "voice_b02_x");
  EXPECT_EQ(ev->ApplyAlias("VOICE_A01_X"), "voice_a01_x");  // the replacement is case-sensitive
  ev->PlayAnimatedSoundID("voice_a01_x", 100);
  EXPECT_EQ(Last().cue, "voice_b02_x");
  // With an empty old alias nothing is replaced, even though the new alias is still b02.
  ev->m_aliasOld.clear();
  EXPECT_EQ(ev->ApplyAlias("Voice_A01"), "voice_a01");
}

TEST_F(SoundPlayerTest, AWipeSoundAttachedTwicePlaysOncePerFadeEventAndOutlivesTheFade) {
  StartAll();
  auto* wipe = engine::GameObject::Create("Wipe")->AddComponent<services::WipeSound>();
  wipe->m_soundPair = services::SoundPair::Window;
  // The subjects are held by pointer so that the test can destroy them before the component that
  // subscribed to them.
  auto fadeIn = std::make_unique<engine::Subject<engine::Unit>>();
  auto fadeOut = std::make_unique<engine::Subject<engine::Unit>>();
  wipe->AttachToFade(fadeIn->AsObservable(), fadeOut->AsObservable());
  // The second attachment must not add a second subscription, or the one event below would start
  // two voices.
  wipe->AttachToFade(fadeIn->AsObservable(), fadeOut->AsObservable());
  const auto before = backend->voices().size();
  fadeIn->OnNext({});
  ASSERT_EQ(backend->voices().size(), before + 1);
  EXPECT_EQ(Last().cue, "se_sys_ok01");
  fadeOut->OnNext({});
  EXPECT_EQ(Last().cue, "se_sys_maru01");
  // The pair is changed without attaching again, so it has to be read when the event arrives.
  wipe->m_soundPair = services::SoundPair::Choices;  // its out cue is empty: nothing plays
  fadeOut->OnNext({});
  EXPECT_EQ(backend->voices().size(), before + 2);
  // The sources of the events go first, so the component's own destruction has to cope with
  // subscriptions whose subject is gone.
  fadeIn.reset();
  fadeOut.reset();
  engine::Destroy(wipe->gameObject());
  Frames(1);
}

TEST_F(SoundPlayerTest, TheSoundManagersWipeSoundPlaysTheSceneFadesWipes) {
  StartAll();
  auto* fade = engine::GameObject::Create("Fade")->AddComponent<boot::Fade>();
  auto* wipe = engine::GameObject::Create("SoundManagerWipe")->AddComponent<services::WipeSound>();
  wipe->m_soundPair = services::SoundPair::Window;  // cues the test's sheets hold
  // Nobody calls AttachToFade here: the component finds the scene's fade by itself and needs a
  // frame to do so.
  Frames(1);
  const auto before = backend->voices().size();
  fade->OnFadeOut.OnNext({});
  fade->OnFadeIn.OnNext({});
  ASSERT_EQ(backend->voices().size(), before + 2);
  engine::Destroy(wipe->gameObject());
  Frames(1);
  fade->OnFadeOut.OnNext({});
  EXPECT_EQ(backend->voices().size(), before + 2) << "a destroyed wipe sound plays nothing";
}

class PositionalSoundTest : public SoundFixture {
 protected:
  // The base set-up and StartAll come first, because the sheet is registered with the manager they
  // create.
  void SetUp() override {
    SoundFixture::SetUp();
    StartAll();
    AddSheet("field", Tone("env_river", "se", 10, true));
    auto registration = manager->RegisterSheetName("field");
  }
  // The object is placed before the component is added, so the listener starts out at the right
  // position.
  services::SoundListener3D* Listener(const char* name, engine::Vector3 at) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    return go->AddComponent<services::SoundListener3D>();
  }
  // Type and cue are set after AddComponent but before the next frame, in time for the source to
  // use them when it starts.
  services::SoundSource3D* Source(services::ListenerType type, engine::Vector3 at, const char* ambient = "") {
    auto* go = engine::GameObject::Create("Source");
    go->transform()->SetPosition(at);
    auto* s = go->AddComponent<services::SoundSource3D>();
    s->m_listenerType = type;
    s->m_environmentalSoundCueName = ambient;
    return s;
  }
};

TEST_F(PositionalSoundTest, ASourceFollowsItsListenerFromTheNextFrame) {
  auto* lm = engine::GameObject::Create("Listeners")->AddComponent<services::Field3DListenerManager>();
  lm->m_fieldListener = Listener("FieldListener", {0, 0, 0});
  lm->m_theaterListener = Listener("TheaterListener", {100, 0, 0});
  auto* source = Source(services::ListenerType::Field, {5, 0, 0}, "env_river");
  Frames(1);
  ASSERT_EQ(source->AttachedListener(), lm->m_fieldListener->Listener().get());
  EXPECT_EQ(Last().cue, "env_river");
  EXPECT_FLOAT_EQ(Last().volume, 1.0f);  // within the near distance
  lm->m_fieldListener->transform()->SetPosition({-35, 0, 0});
  Frames(2);  // the listener takes its place late in a frame; the source reads it by the next
  // The theater listener at 100 would be 95 away and give about 0.105, so 0.25 also shows that the
  // field listener is the one followed.
  EXPECT_NEAR(Last().volume, 0.25f, 1e-4);  // 40 away: near 10 / 40
  // The test gave the source a cue name and no sheet; the sheet was found through the
  // registration.
  EXPECT_EQ(source->m_source.cueSheet, "field");
  EXPECT_EQ(lm->GetListener(services::ListenerType::None), nullptr);
  EXPECT_EQ(lm->GetListener(static_cast<services::ListenerType>(5)), nullptr);
  EXPECT_TRUE(log.Contains("どのリスナータイプにも該当しませんでした。"));
}

TEST_F(PositionalSoundTest, WithoutAManagerASourcePlaysUnattachedAndLogsNothing) {
  auto* source = Source(services::ListenerType::Field, {50, 0, 0}, "env_river");
  Frames(2);
  EXPECT_EQ(source->AttachedListener(), nullptr);
  EXPECT_TRUE(log.Errors().empty());
  // An attached source 50 away from its listener would play at 10 / 50 = 0.2, so full volume shows
  // that no distance was applied.
  EXPECT_FLOAT_EQ(Last().volume, 1.0f);
  source->Play("");  // replays the current cue without a sheet
  EXPECT_EQ(source->m_source.cueName, "env_river");
  EXPECT_EQ(source->m_source.cueSheet, "");
  EXPECT_EQ(Last().cue, "env_river");
}

TEST_F(PositionalSoundTest, ASourceOfTypeNoneLogsThatItsListenerIsMissing) {
  // Here a manager exists but has no listener for the type None, and unlike the case without a
  // manager this is logged.
  engine::GameObject::Create("Listeners")->AddComponent<services::Field3DListenerManager>();
  auto* source = Source(services::ListenerType::None, {0, 0, 0});
  Frames(1);
  EXPECT_EQ(source->AttachedListener(), nullptr);
  EXPECT_TRUE(log.Contains("リスナーがnull"));
}

}  // namespace
}  // namespace servicestest
