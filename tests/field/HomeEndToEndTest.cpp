// The real start-up from a fresh install against the real game server, as far as the home field: the
// download puts the story scripts in place, the home stage stands with its field manager, grow manager and
// main menu, the field's scene script starts with the field's snapshot and shows the menu, and the menu's
// level button opens the level select through the scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "tests/net/GameServerSupport.h"
#include "boot/AutoPilot.h"
#include "boot/GameBoot.h"
#include "boot/SceneTransitionManager.h"
#include "puppet/PuppetTemplates.h"
#include "engine/Engine.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/Assets.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "field/FieldManager.h"
#include "field/FieldTemplates.h"
#include "field/GrowManager.h"
#include "field/HomeStage.h"
#include "field/MainMenu.h"
#include "field/StoryDialog.h"
#include "foundation/presentation/IsoElements.h"
#include "net/NetSettings.h"
#include "net/masterdata/MasterDataSettings.h"
#include "script/JavaScriptEngine.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "puppet/PuppetCore.h"
#include "engine/scene/Light.h"
#include "puppet/IconMarker.h"
#include "puppet/IconMarkerPool.h"
#include "script/CanvasPrefabControl.h"
#include "script/IsoPrefabControl.h"
#include "script/Talk.h"
#include "services/sound/PositionalSound.h"
#include "services/sound/SoundStartup.h"
#include "ui/puzzle-select/PuzzleSelectDialog.h"
#include "engine/ui/Text.h"
#include "ui/script/FieldMap.h"
#include "ui/script/SelectDialog2.h"
#include "ui/settings/DiaryDialog.h"
#include "ui/stages/BootScreens.h"

namespace {

namespace fs = std::filesystem;

class HomeEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MT_SERVER_BINARY
    GTEST_SKIP() << "this build has no game server";
#endif
    engine::Log::SetConsoleOutput(false);
    dir = fs::temp_directory_path() / fmt::format("mt-home-e2e-{}", ::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string serverError;
    server = test::BuildContentAndStartServer(dir, MT_SOURCE_DIR, MT_MST_PACK, 4, serverError);
    ASSERT_TRUE(server) << serverError;

    game = test::MakeDeviceGame(dir, *server, "device-home-e2e");
    engine::EventSystem::Get();  // as the game program makes it, so pointer presses reach the screens
    screens = ui::InstallBootScreens(*game, true);
    field::RegisterFieldContent();
    field::HomeStage::RegisterTemplates();
    puppet::RegisterPuppetContent(*game);
    services::SoundStartOptions sound;
    sound.sheetFolder = fs::path(MT_SOURCE_DIR) / "content" / "sound";
    services::CreateSoundManager(sound);
    engine::Assets::Get().SetArtFolder(MT_ART_DIR);
    boot::BootOptions options;
    options.contentFolder = fs::path(MT_SOURCE_DIR) / "content";
    std::string error;
    ASSERT_TRUE(boot::StartGame(options, &error)) << error;
    engine::GameObject::Create("AutoPilot")->AddComponent<boot::AutoPilot>();
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& l : engine::Log::RecentLines()) std::fprintf(stderr, "log: %s\n", l.text.c_str());
    if (game) game->DestroyAll();
    game.reset();
    server.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }
  // Frames of 1/60 s while the network answers in real time, until `done` or about 40 s.
  bool StepUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 16000; ++i) {
      if (done()) return true;
      game->Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  // Into the room and out again: the outdoor field's scene starts anew, as on a later visit.
  bool VisitTheFieldAgain(field::MainMenu* menu) {
    auto* fieldManager = field::FieldManager::TryInstance();
    auto* grow = field::GrowManager::TryInstance();
    auto changed = [&](const char* name) {
      return grow->FieldName() == name && !fieldManager->IsChangingField() && menu->IsWaiting();
    };
    if (!StepUntil([&] { return menu->IsWaiting(); })) return false;
    menu->ButtonAt(field::MenuButtons::EntranceButton)->Press();
    if (!StepUntil([&] { return changed("Room"); })) return false;
    menu->ButtonAt(field::MenuButtons::ExitButton)->Press();
    return StepUntil([&] { return grow->FieldName() == "Field" && !fieldManager->IsChangingField(); });
  }
  // A logged line holding `part`, other than those that start with `except` (when given).
  bool Logged(const std::string& part, const std::string& except = "") {
    for (const auto& l : engine::Log::RecentLines())
      if (l.text.find(part) != std::string::npos && (except.empty() || !l.text.starts_with(except))) return true;
    return false;
  }
  std::string Eval(const std::string& code) {
    auto* js = script::JavaScriptEngine::TryInstance();
    return js ? js->Runtime().EvaluateToString(code).value_or("<error>") : "<no page>";
  }

  fs::path dir;
  std::unique_ptr<test::ServerProcess> server;
  std::unique_ptr<engine::Engine> game;
  ui::MessageDialogs* screens = nullptr;
};

TEST_F(HomeEndToEndTest, AfterTheDownloadTheFieldStandsWithTheMenuOverIt) {
  auto manager = [] { return boot::SceneTransitionManager::TryInstance(); };
  // The first story scene plays first, its speakers brought on by the field's puppet loader; the player
  // taps each line on, and the menu comes back when it ends.
  int taps = 0;
  double lastTap = -1;
  ASSERT_TRUE(StepUntil([&] {
    auto* m = manager();
    auto* menu = game->FindObjectOfType<field::MainMenu>();
    if (auto* tap = game->Find("WaitForInput"); tap && tap->activeInHierarchy() && game->time.time - lastTap > 0.5) {
      if (auto* button = tap->GetComponent<engine::Button>()) {
        button->Press();
        lastTap = game->time.time;
        ++taps;
      }
    }
    return m && m->CurrentStageName() == "Home" && !m->IsLoadRunning() && menu && menu->GetActive();
  })) << (manager() ? manager()->CurrentStageName() : "no stage manager") << " taps " << taps << " log "
         << Eval("Story.log.join()");
  EXPECT_GE(taps, 1) << "the first chapter's lines were read";
  EXPECT_NE(Eval("Story.log.join()").find("chapter1:done"), std::string::npos) << Eval("Story.log.join()");
  EXPECT_NE(game->Find("Nuvo"), nullptr) << "the speakers stand on the field";
  auto* fieldManager = field::FieldManager::TryInstance();
  ASSERT_NE(fieldManager, nullptr);
  EXPECT_TRUE(fieldManager->IsStarted());
  auto* grow = field::GrowManager::TryInstance();
  ASSERT_NE(grow, nullptr);
  EXPECT_TRUE(grow->IsLoaded());
  EXPECT_EQ(grow->FieldName(), "Field");
  ASSERT_NE(grow->LoadedField(), nullptr);
  EXPECT_EQ(Eval("Story.current && Story.current.name"), "Field");
  EXPECT_TRUE(StepUntil([&] { return Eval("Story.log.join()").find("field:ready") != std::string::npos; }))
      << Eval("Story.log.join()");
  auto* menu = game->FindObjectOfType<field::MainMenu>();
  EXPECT_TRUE(menu->IsWaiting());
  EXPECT_TRUE(menu->ButtonAt(field::MenuButtons::MapButton)->gameObject()->activeInHierarchy());

  // A tap on Tavi where she stands, as the mouse gives it: she answers with a line of her own.
  puppet::PuppetCore* tavi = nullptr;
  for (auto* core : game->FindObjectsOfType<puppet::PuppetCore>())
    if (core->PuppetKind() == puppet::Kind::Irno && core->Habitat() == puppet::HabitatType::Field &&
        core->gameObject()->activeInHierarchy())
      tavi = core;
  ASSERT_NE(tavi, nullptr);
  const engine::Vector3 onScreen =
      engine::Camera::main()->WorldToScreenPoint(tavi->transform()->position() + engine::Vector3{0, 0.5f, 0});
  const engine::Vector2 at{onScreen.x, onScreen.y};
  engine::Input::InjectMouseButton(0, true, at);
  const double pressed = game->time.time;
  ASSERT_TRUE(StepUntil([&] { return game->time.time - pressed > 0.1; }));
  engine::Input::InjectMouseButton(0, false, at);
  EXPECT_TRUE(StepUntil([&] { return Eval("Story.log.join()").find("field:greet:Tavi") != std::string::npos; }))
      << Eval("Story.log.join()");
  EXPECT_TRUE(StepUntil([&] {
    for (auto* text : game->FindObjectsOfType<engine::Text>())
      if (text->gameObject()->activeInHierarchy() && text->text().find("なあに？ わたしはここにいるよ。") != std::string::npos)
        return true;
    return false;
  })) << "her line in a balloon";

  // The menu and the balloons keep inside the safe area less a margin, and follow a cut-out from the next
  // frame on.
  auto* safe = menu->m_safeArea.Get();
  auto* balloons = dynamic_cast<engine::RectTransform*>(game->Find("Balloons")->transform());
  ASSERT_TRUE(safe && balloons);
  ASSERT_EQ(engine::Screen::width(), 1280);  // the reference screen: margins of 20 and 16 pixels
  const float w = 1280, h = static_cast<float>(engine::Screen::height());
  EXPECT_FLOAT_EQ(safe->anchorMin().x, 20 / w);
  EXPECT_FLOAT_EQ(safe->anchorMax().y, 1 - 16 / h);
  engine::Screen::SetSafeArea({100, 0, w - 100, h});
  game->Step(1.0 / 60.0);
  EXPECT_FLOAT_EQ(safe->anchorMin().x, 100 / w);
  EXPECT_FLOAT_EQ(balloons->anchorMin().x, 100 / w);
  engine::Screen::ResetSafeArea();
  game->Step(1.0 / 60.0);
  EXPECT_FLOAT_EQ(safe->anchorMin().x, 20 / w);

  // The entrance takes the player into the room behind the wipe; the menu takes the room's layout.
  menu->ButtonAt(field::MenuButtons::EntranceButton)->Press();
  ASSERT_TRUE(StepUntil([&] {
    return grow->FieldName() == "Room" && !fieldManager->IsChangingField() &&
           menu->ButtonAt(field::MenuButtons::ExitButton)->gameObject()->activeSelf();
  })) << Eval("Story.log.join()");
  EXPECT_EQ(Eval("Story.current && Story.current.fieldName"), "Room") << "the scene started again for the room";
  EXPECT_FALSE(menu->ButtonAt(field::MenuButtons::EntranceButton)->gameObject()->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return menu->IsWaiting(); }));

  // The level button goes through the scripts to the level select at the player's level.
  menu->ButtonAt(field::MenuButtons::PuzzleButton)->Press();
  ASSERT_TRUE(StepUntil([&] {
    auto* dialog = game->FindObjectOfType<ui::PuzzleSelectDialog>();
    return dialog && dialog->HasFirstRun() && dialog->gameObject()->activeInHierarchy();
  })) << Eval("Story.log.join()");
  EXPECT_EQ(game->FindObjectOfType<ui::PuzzleSelectDialog>()->Level(), 1);
  EXPECT_NE(Eval("Story.log.join()").find("trigger:puzzle,field:puzzle"), std::string::npos);
}

// The menu's screens stay open over the field once the first chapter is over: the auto-pilot that answers
// the story's own screens leaves alone what the player opened (it once closed the map and the diary list
// the moment they showed, so the menu seemed to open nothing). Each closes through its own close button.
TEST_F(HomeEndToEndTest, TheMenuButtonsOpenTheirScreensAndTheyStayUntilClosed) {
  ASSERT_TRUE(StepUntil([&] { return Eval("Story.log.join()").find("field:ready") != std::string::npos; }))
      << Eval("Story.log.join()");
  auto* menu = game->FindObjectOfType<field::MainMenu>();
  ASSERT_NE(menu, nullptr);
  auto shown = [&](const char* name) {
    auto* go = game->Find(name);
    return go && go->activeInHierarchy();
  };
  auto closeOf = [&]<class T>(T*) -> std::function<engine::Button*()> {
    return [&] {
      auto* dialog = game->FindObjectOfType<T>();
      return dialog ? dialog->m_closeButton.Get() : nullptr;
    };
  };
  // A finger that slides off a menu button lets it go: the pressed look ends at once, and the release away
  // from the button opens nothing.
  ASSERT_TRUE(StepUntil([&] { return menu->IsWaiting(); }));
  auto* map = menu->ButtonAt(field::MenuButtons::MapButton);
  engine::Canvas::UpdateAllLayouts();
  const auto corners = static_cast<engine::RectTransform*>(map->transform())->GetWorldCorners();
  const engine::Vector2 on{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  const engine::Vector2 off = on + engine::Vector2{0, 150};
  engine::Input::InjectMouseButton(0, true, on);
  ASSERT_TRUE(StepUntil([&] { return map->isPressed(); }));
  EXPECT_TRUE(map->targetGraphic()->tint() == map->pressedColor);
  engine::Input::InjectMouseMove(off);
  EXPECT_TRUE(StepUntil([&] { return !map->isPressed(); })) << "still pressed with the pointer off it";
  EXPECT_TRUE(map->targetGraphic()->tint() == map->normalColor);
  engine::Input::InjectMouseButton(0, false, off);
  const double released = game->time.time;
  ASSERT_TRUE(StepUntil([&] { return game->time.time - released > 2; }));
  EXPECT_FALSE(shown("FieldMap"));
  EXPECT_TRUE(menu->IsWaiting());

  const std::tuple<field::MenuButtons, const char*, std::function<engine::Button*()>> cases[] = {
      {field::MenuButtons::MapButton, "FieldMap", closeOf(static_cast<ui::FieldMap*>(nullptr))},
      {field::MenuButtons::StoryButton, "StoryDialog", closeOf(static_cast<field::StoryDialog*>(nullptr))},
      {field::MenuButtons::DiaryButton, "DiarySelect", closeOf(static_cast<ui::DiarySelectDialog*>(nullptr))},
  };
  for (const auto& [button, screen, closeButton] : cases) {
    SCOPED_TRACE(screen);
    ASSERT_TRUE(StepUntil([&] { return menu->IsWaiting(); }));
    menu->ButtonAt(button)->Press();
    ASSERT_TRUE(StepUntil([&] { return shown(screen); })) << Eval("Story.log.join()");
    // Far longer than the auto-pilot looks at a screen before it answers.
    const double opened = game->time.time;
    ASSERT_TRUE(StepUntil([&] { return !shown(screen) || game->time.time - opened > 5; }));
    ASSERT_TRUE(shown(screen)) << "the screen closed by itself";
    if (button == field::MenuButtons::StoryButton) {
      // Only what the player has seen is offered again: chapter 1, then the row of what is to come.
      std::vector<int> ids;
      for (const auto& entry : game->FindObjectOfType<field::StoryDialog>()->Entries())
        if (entry) ids.push_back(entry->Id);
      EXPECT_EQ(ids, (std::vector<int>{1, 0}));
    }
    engine::Button* close = closeButton();
    ASSERT_NE(close, nullptr);
    close->Press();
    EXPECT_TRUE(StepUntil([&] { return !shown(screen); }));
  }
}

// What a player meets in chapters 2 and 3, each played on a later visit of the outdoor field through the
// shipped scripts, the real home stage and its screens (the auto-pilot taps the lines on and answers).
TEST_F(HomeEndToEndTest, ChaptersTwoAndThreeFollowTheFirstOnLaterVisitsOfTheField) {
  struct Seen {
    bool theatreCamera = false, titleCard = false, choice = false, console = false, reward = false, lampHeard = false;
    bool floatButton = false, letter = false, fieldMap = false, loginBonus = false, diaryList = false, diaryPage = false;
    bool chair = false, marker = false, pointer = false, firework = false, fireworkBurntOut = false;
    bool diaryNotice = false, lampLooped = false;
    float lampGlowMin = 9, lampGlowMax = 0;
    double lampTime = -1;
    int enabledCameras = 99;
    float birdWalked = 0;
    // The choice's rows as their entries show them, and whether the answer took the script on.
    std::vector<std::string> choiceRows;
    bool answered = false;
  } seen;
  auto shown = [&](const char* name) {
    auto* go = game->Find(name);
    return go && go->activeInHierarchy();
  };
  auto watch = [&] {
    auto* talk = script::Talk::TryInstance();
    if (talk && talk->Mode() == script::TalkMode::Theater) {
      auto* camera = game->Find("TheaterCamera");
      seen.theatreCamera |= camera && camera->GetComponent<engine::Camera>()->isActiveAndEnabled();
      seen.enabledCameras = std::min(seen.enabledCameras, static_cast<int>(engine::Camera::allCameras().size()));
    }
    if (auto* card = game->Find("TitleCard")) seen.titleCard |= card->GetComponent<script::CanvasPrefabControl>() != nullptr;
    seen.choice |= shown("SelectDialog2");
    if (auto* select = game->FindObjectOfType<ui::SelectDialog2>(); select && seen.choiceRows.empty())
      for (const auto& item : select->Items())
        if (auto* row = item ? item->GetComponent<ui::SelectDialogEntry>() : nullptr)
          seen.choiceRows.push_back(row->m_detail->text());
    // The auto-pilot takes the first row: the line of that branch follows.
    if (!seen.choiceRows.empty() && !seen.answered)
      for (auto* text : game->FindObjectsOfType<engine::Text>())
        seen.answered |= text->text().find("まるくて、あったかい光だね。") != std::string::npos;
    seen.console |= shown("ConsoleDialog");
    seen.reward |= shown("RewardDialog");
    if (auto* lamp = game->Find("StageLamp")) {
      // The lamp's glow swells on its timeline, whose loop clip sends it back again and again.
      if (auto* light = lamp->transform()->Find("Lamp")) {
        seen.lampGlowMin = std::min(seen.lampGlowMin, light->localScale().x);
        seen.lampGlowMax = std::max(seen.lampGlowMax, light->localScale().x);
      }
      if (auto* director = lamp->GetComponentInChildren<engine::TimelineDirector>()) {
        seen.lampLooped |= director->IsPlaying() && director->time() < seen.lampTime;
        seen.lampTime = director->time();
      }
      auto* source = lamp->GetComponent<services::SoundSource3D>();
      auto* listeners = services::Field3DListenerManager::TryInstance();
      seen.lampHeard |= source && source->m_source.cueName == "se_st_pop01" && source->m_source.playback() != 0 &&
                        listeners &&
                        source->AttachedListener() == listeners->GetListener(services::ListenerType::Theater)->Listener().get();
    }
    if (auto* bird = game->Find("Bird")) {
      auto* control = bird->GetComponent<script::IsoPrefabControl>();
      const engine::Vector3 p = control->IsoObject()->position();
      seen.birdWalked = std::max(seen.birdWalked, (p - engine::Vector3(7, -7, 0)).magnitude());
    }
    // The firework goes by itself once it has burst, while the rest of the theatre still stands.
    if (game->Find("Firework")) seen.firework = true;
    else seen.fireworkBurntOut |= seen.firework && game->Find("Moon") != nullptr;
    seen.floatButton |= shown("FloatButton");
    seen.letter |= game->Find("Letter") != nullptr;
    seen.fieldMap |= shown("FieldMap");
    seen.loginBonus |= shown("LoginBonusDialog");
    if (auto* list = game->FindObjectOfType<ui::DiarySelectDialog>(); list && list->gameObject()->activeInHierarchy())
      seen.diaryList |= !list->m_entryList.empty();
    seen.diaryPage |= shown("DiaryDetail");
    seen.diaryNotice |= shown("DiaryPageNotice");
    seen.chair |= game->Find("Chair") != nullptr;
    seen.pointer |= shown("PunchHole");
    if (auto* pool = puppet::IconMarkerPool::TryInstance())
      for (const auto& marker : pool->Markers()) seen.marker |= marker && marker->gameObject()->activeSelf();
  };
  auto until = [&](const std::function<bool()>& done) {
    return StepUntil([&] {
      watch();
      return done();
    });
  };
  auto storyLog = [&] { return Eval("Story.log.join()"); };
  auto* menu = [&]() -> field::MainMenu* {
    until([&] { return Eval("Story.log.join()").find("field:ready") != std::string::npos; });
    return game->FindObjectOfType<field::MainMenu>();
  }();
  ASSERT_NE(storyLog().find("chapter1:done"), std::string::npos) << storyLog();
  EXPECT_TRUE(seen.pointer) << "before the first level the tutorial's pointer rings the level button";

  // Chapter 2: the theatre, through its own camera.
  ASSERT_TRUE(VisitTheFieldAgain(menu));
  ASSERT_TRUE(until([&] { return storyLog().find("chapter2:done") != std::string::npos; })) << storyLog();
  EXPECT_TRUE(seen.theatreCamera);
  EXPECT_GE(seen.enabledCameras, 1) << "the screen never goes black in the theatre";
  EXPECT_TRUE(seen.titleCard && seen.choice && seen.console && seen.reward);
  EXPECT_EQ(seen.choiceRows, (std::vector<std::string>{"月をながめる", "星をかぞえる"}));
  EXPECT_TRUE(seen.answered) << "the first row's answer reached the chapter";
  EXPECT_TRUE(seen.lampHeard) << "the stage lamp is heard through the theatre's listener";
  EXPECT_GT(seen.lampGlowMax - seen.lampGlowMin, 0.05f) << "the lamp's light glows on its timeline";
  EXPECT_TRUE(seen.lampLooped) << "the glow's loop clip repeats it";
  EXPECT_EQ(game->Find("StageLamp"), nullptr) << "the theatre's props go with the scene";
  EXPECT_TRUE(seen.firework && seen.fireworkBurntOut) << "the firework bursts and burns out during the scene";
  EXPECT_TRUE(seen.diaryNotice) << "the diary page's one-shot notice played";
  EXPECT_EQ(game->Find("DiaryPageNotice"), nullptr) << "and was released when its animation ended";
  const engine::Color stageLight = game->Find("StageLight")->GetComponent<engine::Light>()->color;
  EXPECT_NEAR(stageLight.b, 0.9f, 1e-4f) << "the theatre is lit by the moon the light mixer blends in";
  ASSERT_TRUE(until([&] { return script::Talk::Instance()->Mode() == script::TalkMode::Tweet; }));
  EXPECT_TRUE(game->Find("FieldCamera")->GetComponent<engine::Camera>()->isActiveAndEnabled());

  // Chapter 3: props on the field and the screens of the story.
  ASSERT_TRUE(VisitTheFieldAgain(menu));
  ASSERT_TRUE(until([&] { return storyLog().find("chapter3:done") != std::string::npos; })) << storyLog();
  EXPECT_GT(seen.birdWalked, 5) << "the bird walked in along its path";
  EXPECT_TRUE(seen.floatButton && seen.letter && seen.fieldMap && seen.loginBonus);
  EXPECT_TRUE(seen.diaryList && seen.diaryPage) << storyLog();
  EXPECT_TRUE(seen.chair);
  EXPECT_TRUE(seen.marker) << "Tavi off the screen is shown by a marker at its edge";

  // The diary button opens the list of the pages the chapters unlocked.
  seen.diaryList = false;
  ASSERT_TRUE(StepUntil([&] { return menu->IsWaiting(); }));
  game->StepFrames(30);
  menu->ButtonAt(field::MenuButtons::DiaryButton)->Press();
  ASSERT_TRUE(until([&] { return seen.diaryList; })) << storyLog() << " menu passes " << menu->Passes();
  EXPECT_NE(storyLog().find("diary:list 2"), std::string::npos) << storyLog();
  // Entering the room clears the field's furniture.
  ASSERT_TRUE(StepUntil([&] { return menu->IsWaiting(); }));
  menu->ButtonAt(field::MenuButtons::EntranceButton)->Press();
  ASSERT_TRUE(StepUntil([&] { return field::GrowManager::TryInstance()->FieldName() == "Room"; }));
  ASSERT_TRUE(StepUntil([&] { return !field::FieldManager::TryInstance()->IsChangingField(); }));
  EXPECT_EQ(game->Find("Chair"), nullptr);
  // The journey's print is the program's own, not this stage's.
  EXPECT_FALSE(Logged("is not found.", "Journey ")) << storyLog();
}

}  // namespace
