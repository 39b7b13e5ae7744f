// The script-driven objects: easing by script text, balloons and their manager, the text display control
// and the talk, through the real page where the scripts meet them.
#include <gtest/gtest.h>

#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "field/TheaterCamera.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "puppet/PuppetCore.h"
#include "puppet/PuppetLoader.h"
#include "puppet/PuppetMaster.h"
#include "puppet/PuppetTemplates.h"
#include "script/Balloon.h"
#include "script/FieldLink.h"
#include "script/ScriptEase.h"
#include "script/TheaterPrefabControl.h"
#include "script/Talk.h"
#include "script/TextDisplayControl.h"
#include "tests/script/ScriptTestSupport.h"

namespace script::test {
namespace {

using engine::Ease;
using engine::Vector2;
using engine::Vector3;

// Names match in any case and numbers count from 1 to 35, so 0 and 36 are the nearest values
// outside. Spaces are not trimmed: " 5" does not count as a number. A number too large for a
// 32-bit integer must fall back to OutQuad and not throw.
TEST(ScriptEaseTest, CurvesByNameWithoutCaseByNumberAndOutQuadOtherwise) {
  const struct {
    const char* text;
    Ease ease;
  } cases[] = {{"Linear", Ease::Linear},  {"outbounce", Ease::OutBounce}, {"INOUTFLASH", Ease::InOutFlash},
               {"inSine", Ease::InSine},  {"1", Ease::Linear},          {"30", Ease::OutBounce},
               {"35", Ease::InOutFlash},  {"6", Ease::OutQuad},         {"", Ease::OutQuad},
               {"Smooth", Ease::OutQuad}, {"0", Ease::OutQuad},         {"36", Ease::OutQuad},
               {"-3", Ease::OutQuad},     {" 5", Ease::OutQuad},        {"OutQuad ", Ease::OutQuad},
               {"99999999999", Ease::OutQuad}};
  // The quotes around the text make leading and trailing spaces visible when a case fails.
  for (const auto& c : cases) EXPECT_EQ(EaseFromScript(c.text), c.ease) << '"' << c.text << '"';
}

// Test doubles of what other screens provide: the tap wait, the console window and the main menu.
class TapWait : public engine::Component, public ITapWait {
 public:
  // Runs up to the first NextFrame inside the call itself, so the count and the new source are in
  // place when the caller gets the task back. The loop ends when a test sets the flag, or through
  // cancellation by Close.
  engine::Task<void> Wait(float) override {
    ++waits;
    // Cleared at the start, so a tap from an earlier line cannot end this one. Tests must
    // therefore set the flag after the line has started.
    tapped = false;
    closer = std::make_unique<engine::CancellationTokenSource>();
    // The token is kept as a local of the coroutine, so the loop does not read the member again,
    // which the next Wait replaces.
    const engine::CancellationToken closed = closer->Token();
    while (!tapped) co_await engine::NextFrame(closed);
  }
  // What the tap area's Close does: the running wait is cancelled.
  void Close() { closer->Cancel(); }
  bool tapped = false;
  int waits = 0;
  // Empty until the first Wait, so Close may be called only after a wait has started.
  std::unique_ptr<engine::CancellationTokenSource> closer;
};

// Keeps what the speaker writes, so tests can compare it. The close counter also goes up when the
// window was not open, which tells a repeated close from none at all.
class Console : public engine::Component, public IBalloon {
 public:
  std::string LabelMsg() const override { return label; }
  void SetLabelMsg(const std::string& l) override { label = l; }
  std::string TextMsg() const override { return text; }
  void SetTextMsg(const std::string& t) override { text = t; }
  engine::Color BalloonColor() const override { return balloon; }
  void SetBalloonColor(engine::Color c) override { balloon = c; }
  engine::Color TextColor() const override { return textColor; }
  void SetTextColor(engine::Color c) override { textColor = c; }
  void Open() override { open = true; }
  void Close() override {
    open = false;
    ++closes;
  }
  std::string label, text;
  engine::Color balloon, textColor;
  bool open = false;
  int closes = 0;
};

class Menu : public engine::Component, public IActiveControl {
 public:
  void SetActive(bool v) override { visible = v; }
  bool GetActive() override { return visible; }
  bool visible = true;
};

// A screen-space canvas whose balloon layer is the safe area, a camera at the origin looking along +z.
class BalloonFixture : public ScriptFixture {
 protected:
  // The screen size comes before the canvas, and the balloon template before the manager that
  // rents from it.
  void SetUp() override {
    ScriptFixture::SetUp();
    engine::Screen::SetSize(1280, 720);
    BalloonManager::RegisterDefaultTemplate();
    auto* camGo = engine::GameObject::Create("FieldCamera");
    camGo->SetTag("MainCamera");
    // Standing ten units back puts the objects at z 0 in front of the camera.
    camGo->transform()->SetPosition({0, 0, -10});
    camera = camGo->AddComponent<engine::Camera>();
    // Half the visible height is 5 units, so 720 pixels show 10 units, 72 pixels each. Half the
    // width is 5 * 1280 / 720, about 8.89 units.
    camera->orthographicSize = 5;
    auto* canvasGo = engine::GameObject::Create<engine::RectTransform>("BalloonCanvas");
    canvasGo->AddComponent<engine::Canvas>();
    auto* layer = engine::GameObject::Create<engine::RectTransform>("Balloons", canvasGo->transform());
    safeArea = static_cast<engine::RectTransform*>(layer->transform());
    safeArea->Stretch();
    manager = canvasGo->AddComponent<BalloonManager>();
    manager->m_parent = safeArea;
    // Lays the canvas out once here, so the safe area already has its size before the first frame.
    engine::Canvas::UpdateAllLayouts();
    tap = engine::GameObject::Create("WaitForInput")->AddComponent<TapWait>();
    // The tap wait is found by this target name, so it has to be registered before anyone speaks.
    JavaScriptEngine::AddTarget(tap, "WaitForInput");
  }
  // A character as the field's puppet loader makes one (a field and a theatre body under one master),
  // on the real start-up: its settings come from the content's catalogue. The start-up, the rooms and the
  // loader are brought up with the first.
  puppet::PuppetMaster* Cast(const std::string& name, puppet::Kind kind) {
    // Runs with the first character of a test. Later ones reuse the loader, so casting a second
    // puppet does not build the rooms again.
    if (!m_loader) {
      auto& assets = engine::Assets::Get();
      assets.SetContentFolder(MT_CONTENT_DIR);
      assets.LoadLocalCatalog(std::string(MT_CONTENT_DIR) + "/catalog.json");
      puppet::RegisterPuppetContent(eng);
      engine::GameObject::Create("SceneTransition")->AddComponent<boot::SceneTransitionContainer>();
      auto* init = engine::GameObject::Create("Initializer")->AddComponent<boot::Initializer>();
      // The master data step is replaced by one that finishes at once, so the start-up does not
      // wait for data.
      init->masterDataStep = []() -> engine::Task<void> { co_return; };
      engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
      engine::GameObject::Create(puppet::PuppetCore::FieldRoomName);
      auto* theaterRoom = engine::GameObject::Create(puppet::PuppetCore::TheaterRoomName);
      auto* loaderGo = engine::GameObject::Create("PuppetLoader");
      // The loader object stays inactive while its parents and templates are filled in, so the
      // loader becomes active with its settings complete.
      loaderGo->SetActive(false);
      m_loader = loaderGo->AddComponent<puppet::PuppetLoader>();
      m_loader->m_fieldParent = engine::GameObject::Create("FieldPuppets")->transform();
      m_loader->m_theaterParent = theaterRoom->transform();
      m_loader->m_field = puppet::FieldCoreTemplate;
      m_loader->m_theater = puppet::TheaterCoreTemplate;
      loaderGo->SetActive(true);
      eng.StepFrames(1);
    }
    engine::Task<script::IPuppet*> load = m_loader->LoadTask(kind, name, "");
    // Both waits are bounded by 300 frames, five seconds at 60 frames a second, so a load that
    // never ends fails the test instead of hanging it.
    eng.StepUntil([&] { return load.IsCompleted(); }, 300);
    // Gives null if the loaded puppet is of another type. The next wait checks for that before
    // asking whether it has started, and the null is passed on to the caller.
    auto* master = dynamic_cast<puppet::PuppetMaster*>(load.GetResult());
    eng.StepUntil([&] { return master && master->IsStarted(); }, 300);
    return master;
  }
  puppet::PuppetLoader* m_loader = nullptr;
  // A balloon showing `text` over a world point, placed after one frame.
  Balloon* OpenOver(Vector3 world, const std::string& text, bool inSafeArea = true) {
    Balloon* b = manager->Rent();
    b->SetTextMsg(text);
    // With a camera set, the position is a point in the world that is projected onto the canvas.
    // Without one it is taken as a canvas point, as a later test shows.
    b->targetCamera = camera;
    b->Position = world;
    b->InSafeArea = inSafeArea;
    b->Open();
    // This is the fixture's own stepping, which lays out the canvas before each frame, so the text
    // has its size when the balloon is placed.
    StepFrames(2);
    return b;
  }
  // Frames with the canvas laid out as drawing does.
  void StepFrames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::Canvas::UpdateAllLayouts();
      eng.StepFrames(1);
    }
  }
  engine::Camera* camera = nullptr;
  engine::RectTransform* safeArea = nullptr;
  BalloonManager* manager = nullptr;
  TapWait* tap = nullptr;
};

TEST(BalloonSafeAreaTest, TheTextIsShiftedInsideWithTheLeftAndLowerEdgesFirst) {
  // The area runs from -640 to 640 across and from -360 to 360 up.
  const engine::Rect safe(-640, -360, 1280, 720);
  const struct {
    Vector2 point, size, offset;
  } cases[] = {
      {{0, 0}, {200, 100}, {0, 0}},            // inside: no shift
      {{600, 0}, {200, 100}, {-60, 0}},        // sticks out on the right: moved left onto the edge
      {{-600, 0}, {200, 100}, {60, 0}},        // on the left
      {{0, 300}, {200, 100}, {0, -40}},        // above the top
      {{0, -400}, {200, 100}, {0, 40}},        // below the bottom
      {{0, 0}, {1400, 800}, {60, -440}},       // wider than the area: the left edge wins
      {{0, -380}, {1400, 800}, {60, 20}},
  };
  for (const auto& c : cases) {
    // The point is the middle of the text's lower edge. At (600, 0) with width 200 the right edge
    // is at 700, hence -60. At (0, 300) with height 100 the top is at 400, hence -40. An oversized
    // text follows the left edge: -700 needs +60. Upwards, the lower edge goes first: -380 needs
    // +20, but with the lower edge at 0 the top at 800 counts, giving -440.
    const Vector2 got = Balloon::SafeAreaOffset(c.point, c.size, safe);
    EXPECT_EQ(got, c.offset) << c.point.x << "," << c.point.y << " size " << c.size.x << "x" << c.size.y << " got "
                             << got.x << "," << got.y;
  }
}

TEST_F(BalloonFixture, ABalloonOverASpeakerNearTheRightEdgeIsShiftedLeftUnlessItIsATweet) {
  // The camera shows 8.9 world units each side of the centre; 8.5 is near the right edge.
  Balloon* inside = OpenOver({8.5f, 0, 0}, "ここはどこ？ 門がつるで覆われている…");
  auto* text = inside->TextRect();
  ASSERT_NE(text, nullptr);
  const float half = text->size().x / 2;
  // Guards against a text that has not been laid out, whose width of nearly zero would make the
  // edge checks meaningless.
  ASSERT_GT(half, 20);
  // After the shift the text ends exactly on the right edge of the safe area, at 640.
  EXPECT_NEAR(inside->transform()->localPosition().x + half, safeArea->rect().xMax(), 0.5f);

  Balloon* tweet = OpenOver({8.5f, 0, 0}, "ここはどこ？ 門がつるで覆われている…", false);
  // The screen counts pixels from the left and the canvas from its centre, hence the minus 640.
  // The point lies at 8.5 * 72 = 612, so a text more than 28 units wide on each side crosses the
  // edge.
  const float projected = camera->WorldToScreenPoint({8.5f, 0, 0}).x - 640;
  EXPECT_NEAR(tweet->transform()->localPosition().x, projected, 0.5f);
  EXPECT_GT(tweet->transform()->localPosition().x + half, safeArea->rect().xMax());
}

TEST_F(BalloonFixture, AFixedPositionWithoutCameraStandsAtThatCanvasPoint) {
  Balloon* b = manager->Rent();
  b->SetTextMsg("はい");
  b->Position = {-100, 50, 0};
  b->Open();
  // Moving the camera must have no effect, because the balloon was given none.
  camera->transform()->SetPosition({30, 30, -10});
  StepFrames(2);
  EXPECT_EQ(Vector2(b->transform()->localPosition()), Vector2(-100, 50));
}

TEST_F(BalloonFixture, TheColourReachesTheTailsAndOneTailShows) {
  Balloon* b = manager->Rent();
  b->SetBalloonColor(engine::Color::red());
  // Direction 1 shows the left tail and 2 the right one. The colour must reach the hidden tails as
  // well, since a later change of direction may show them.
  b->SetDirection(2);
  EXPECT_EQ(b->BalloonColor(), engine::Color::red());
  for (const char* tail : {"Down", "Left", "Right"}) {
    auto* t = b->m_image->transform()->Find(tail);
    ASSERT_NE(t, nullptr) << tail;
    EXPECT_EQ(t->gameObject()->GetComponent<engine::Image>()->color(), engine::Color::red()) << tail;
    EXPECT_EQ(t->gameObject()->activeSelf(), std::string(tail) == "Right") << tail;
  }
  // A direction without a tail of its own hides all three instead of keeping the last one.
  b->SetDirection(5);
  for (const char* tail : {"Down", "Left", "Right"})
    EXPECT_FALSE(b->m_image->transform()->Find(tail)->gameObject()->activeSelf()) << tail;
}

TEST_F(BalloonFixture, TheManagerMakesTenBalloonsAheadOneAFrame) {
  eng.StepFrames(1);
  std::vector<std::size_t> counts;
  for (int i = 0; i < 12; ++i) {
    eng.StepFrames(1);
    counts.push_back(manager->Pool().PooledCount());
  }
  // One frame has passed before the counting, so the first count is 2. The count reaches 10 at
  // index 8 and must stay there for the remaining three frames.
  for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], std::min<std::size_t>(i + 2, 10)) << i;
  // Preloaded balloons wait hidden.
  EXPECT_FALSE(safeArea->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(BalloonFixture, ABalloonMadeForAnEmptyPoolStaysOpenWithItsTail) {
  // Rented in the manager's first frame, before any balloon is pooled: its first step runs after Open.
  Balloon* b = manager->Rent();
  b->SetTextMsg("はじめまして");
  b->SetDirection(1);
  b->Position = {0, 0, 0};
  // Opened before the balloon has had its first step. That step must neither hide it again nor
  // undo the tail chosen above, which is what the checks after three frames establish.
  b->Open();
  eng.StepFrames(3);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_TRUE(b->m_image->transform()->Find("Left")->gameObject()->activeSelf());
  EXPECT_FALSE(b->m_image->transform()->Find("Down")->gameObject()->activeSelf());
}

TEST_F(BalloonFixture, ADelayedBalloonClosedBeforeItShowsStaysClosed) {
  Balloon* b = manager->Rent();
  b->SetTextMsg("またね");
  b->Open();
  manager->AddDelayedBalloon(b, 3);
  manager->Close();  // in the same frame, before the balloon's first step
  // Thirty frames are half a second, far less than the delay of three seconds, so the balloon is
  // closed by the manager and not by its timer.
  eng.StepFrames(30);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FALSE(b->IsOpen());
  // The closed balloon goes back without its text and leaves the list of balloons in use, so the
  // next speaker does not inherit the line.
  EXPECT_EQ(b->TextMsg(), "");
  EXPECT_TRUE(manager->Pool().Balloons().empty());
}

TEST_F(BalloonFixture, ADelayedBalloonClosesAfterItsTimeOrAtTheNextClose) {
  // Fills the pool first, so the balloons here are taken from it and not made on demand.
  eng.StepFrames(12);
  Balloon* slow = OpenOver({0, 0, 0}, "一");
  manager->AddDelayedBalloon(slow, 3);
  eng.StepFrames(60 * 2);
  EXPECT_TRUE(slow->IsOpen());
  // Two seconds have passed, and these 62 frames bring the total to 182, just over the 180 of the
  // delay.
  eng.StepFrames(60 + 2);
  EXPECT_FALSE(slow->IsOpen());

  Balloon* early = OpenOver({0, 0, 0}, "二");
  manager->AddDelayedBalloon(early, 3);
  eng.StepFrames(60);
  // Only about one of the three seconds has passed. Close ends the delay early, and the balloon is
  // closed on return, without another frame.
  manager->Close();
  EXPECT_FALSE(early->IsOpen());
  // A delayed balloon after that Close gets a fresh source and still closes by itself.
  Balloon* later = OpenOver({0, 0, 0}, "三");
  manager->AddDelayedBalloon(later, 1);
  eng.StepFrames(60 + 2);
  EXPECT_FALSE(later->IsOpen());
  // IsOpen turns false as soon as the balloon closes, but the object may stay active a little
  // longer, so it gets twenty more frames to disappear.
  eng.StepFrames(20);
  EXPECT_FALSE(later->gameObject()->activeSelf());
}

TEST_F(BalloonFixture, TeardownDestroysEveryBalloon) {
  eng.StepFrames(12);
  Balloon* b = OpenOver({0, 0, 0}, "さよなら");
  // With the full pool, one balloon in use and that one also floating, the teardown meets a
  // balloon that is listed in two places and must still leave the layer empty.
  manager->AddFloatingBalloon(b);
  manager->OnBeforeDestroy();
  eng.StepFrames(1);
  EXPECT_EQ(safeArea->childCount(), 0);
}

// ---- the text display control ----

TEST_F(BalloonFixture, AFieldSpeakerShowsABalloonAndWaitsForTheTap) {
  auto* puppet = Cast("Nuvo", puppet::Kind::Nuvo);
  // A character that tweets would not wait for the tap, so this is switched off before the line
  // starts.
  puppet->SetIsTweet(false);  // in a talk
  engine::Task<void> line = puppet->Text("ここはどこ？", false);
  eng.StepFrames(3);
  ASSERT_EQ(manager->Pool().Balloons().size(), 1u);
  Balloon* b = manager->Pool().Balloons().front().Get();
  EXPECT_TRUE(b->IsOpen());
  EXPECT_EQ(b->TextMsg(), "ここはどこ？");
  EXPECT_TRUE(b->InSafeArea);
  EXPECT_FALSE(line.IsCompleted());
  EXPECT_EQ(tap->waits, 1);
  // Set after the line has begun waiting, because the wait clears the flag when it starts. The
  // task then ends and the balloon closes within two frames.
  tap->tapped = true;
  eng.StepFrames(2);
  EXPECT_TRUE(line.IsCompleted());
  EXPECT_FALSE(b->IsOpen());
}

TEST_F(BalloonFixture, ATweetEndsAtOnceAndClosesAfterTheTweetTime) {
  auto* puppet = Cast("Tavi", puppet::Kind::Irno);
  // After the start-up, which brings up the shipped parameters.
  foundation::GameParameter params;
  params.TweetTimeOut = 2;
  // Puts these parameters in force in place of the ones from the start-up, so the tweet lasts 2
  // seconds, or 120 frames. The balloon is checked open at 60 and closed at 122.
  params.Setup();
  puppet->SetIsTweet(true);
  engine::Task<void> line = puppet->Text("いい天気！", false);
  EXPECT_TRUE(line.IsCompleted());
  EXPECT_EQ(tap->waits, 0);
  Balloon* b = manager->Pool().Balloons().front().Get();
  // A tweet stays over its speaker and may run off the edge of the screen.
  EXPECT_FALSE(b->InSafeArea);
  eng.StepFrames(60);
  EXPECT_TRUE(b->IsOpen());
  eng.StepFrames(62);
  EXPECT_FALSE(b->IsOpen());
  // The parameters are a local object, so they are withdrawn before it goes out of scope.
  params.Clear();
}

TEST_F(BalloonFixture, NoWaitLeavesAFloatingBalloonUntilTheBalloonsClose) {
  auto* puppet = Cast("Nuvo", puppet::Kind::Nuvo);
  engine::Task<void> line = puppet->Text("ふむ…", true);
  EXPECT_TRUE(line.IsCompleted());
  // The second argument ends the line at once. The manager then keeps the balloon in its floating
  // list, where neither a tap nor time closes it, as two seconds of frames confirm.
  EXPECT_EQ(manager->FloatingCount(), 1u);
  Balloon* b = manager->Pool().Balloons().front().Get();
  eng.StepFrames(120);
  EXPECT_TRUE(b->IsOpen());
  // Goes through the interface on which callers find this method. The balloon closes during the
  // call and the list is emptied, so nothing is closed twice later.
  static_cast<IFloatingBalloons*>(manager)->CloseFloating();
  EXPECT_FALSE(b->IsOpen());
  EXPECT_EQ(manager->FloatingCount(), 0u);
}

TEST_F(BalloonFixture, AwayFromTheFieldTheConsoleWindowShowsTheLine) {
  auto* console = engine::GameObject::Create("ConsoleDialog")->AddComponent<Console>();
  // The console is looked up under the target name "text".
  JavaScriptEngine::AddTarget(console, "text");
  auto* speaker = engine::GameObject::Create("Prop")->AddComponent<TextDisplayControl>();
  speaker->m_balloonLabel = "タビ";
  speaker->m_balloonColor = engine::Color::yellow();
  engine::Task<void> line = speaker->Text("こっちよ！");
  EXPECT_TRUE(console->open);
  EXPECT_EQ(console->text, "こっちよ！");
  EXPECT_EQ(console->label, "タビ");
  EXPECT_EQ(console->balloon, engine::Color::yellow());
  tap->tapped = true;
  eng.StepFrames(2);
  EXPECT_TRUE(line.IsCompleted());
  EXPECT_FALSE(console->open);

  // Without a wait the task ends at once and the window stays open, so closing it is left to
  // whoever ends the talk.
  engine::Task<void> stays = speaker->Text("待ってて", true);
  EXPECT_TRUE(stays.IsCompleted());
  EXPECT_TRUE(console->open);
  // The tweet type shows a balloon there too.
  speaker->m_balloonType = BalloonType::Tweet;
  // The tweet type needs a target to stand over. With both set, a balloon is chosen although the
  // speaker is not in the field.
  speaker->m_balloonTarget = speaker->transform();
  EXPECT_TRUE(speaker->ShowsBalloon());
}

TEST_F(BalloonFixture, ATheatreObjectSpeaksInTheConsoleAndAClosedTapWaitEndsTheLine) {
  auto* console = engine::GameObject::Create("ConsoleDialog")->AddComponent<Console>();
  JavaScriptEngine::AddTarget(console, "text");
  auto* actor = engine::GameObject::Create("Actor")->AddComponent<TheaterPrefabControl>();
  JavaScriptEngine::AddTarget(actor, "actor1");
  Boot();
  Post("call('actor1','Text',{msg:'幕が上がるよ'})");
  // No frame is stepped before this check: the call from the page runs up to its first wait inside
  // Post.
  EXPECT_TRUE(console->open);
  EXPECT_EQ(console->text, "幕が上がるよ");
  // The script has no answer yet, since the reply is sent when the line ends and not when it
  // starts.
  EXPECT_EQ(Replies(), "[]");
  // Cancels the wait instead of completing it. The speaker must take this as the normal end of the
  // line: it closes the console, and the script gets a plain reply without an error.
  tap->Close();
  eng.StepFrames(2);
  EXPECT_FALSE(console->open);
  EXPECT_EQ(Replies(), "[{\"id\":1}]");
}

TEST_F(BalloonFixture, ABalloonWithoutManagerOrSpeakerFailsTheCall) {
  auto* speaker = engine::GameObject::Create("Prop")->AddComponent<TextDisplayControl>();
  speaker->IsField = true;
  // No balloon target has been set on this prop. The failure is carried in the returned task and
  // not thrown by the call, so a caller has to await or inspect the task to notice it.
  engine::Task<void> noSpeaker = speaker->Text("…");
  ASSERT_TRUE(noSpeaker.IsCompleted());
  EXPECT_TRUE(noSpeaker.IsFaulted());
}

// ---- the talk, through the page ----

class TalkFixture : public BalloonFixture {
 protected:
  void SetUp() override {
    BalloonFixture::SetUp();
    menu = engine::GameObject::Create("MainMenu")->AddComponent<Menu>();
    JavaScriptEngine::AddTarget(menu, "MainMenu");
    console = engine::GameObject::Create("ConsoleDialog")->AddComponent<Console>();
    JavaScriptEngine::AddTarget(console, "text");
    nuvo = Cast("Nuvo", puppet::Kind::Nuvo);
    tavi = Cast("Tavi", puppet::Kind::Irno);
    talk = engine::GameObject::Create("Talk")->AddComponent<Talk>();
    // Counts the end events. The handler captures the fixture, which also holds the subscription.
    endWatch = talk->OnTalkEnd().Subscribe([this](const engine::Unit&) { ++ends; });
    // The page starts after the menu, the console, both characters and the talk exist, so its
    // first calls find their targets.
    Boot();
    Post("call('Script','Initialized')");
    eng.StepFrames(2);
  }
  Menu* menu = nullptr;
  Console* console = nullptr;
  puppet::PuppetMaster* nuvo = nullptr;
  puppet::PuppetMaster* tavi = nullptr;
  Talk* talk = nullptr;
  engine::Subscription endWatch;
  int ends = 0;
};

TEST_F(TalkFixture, ATalkHidesTheMenuAndItsEndRestoresItClosesTheConsoleAndRaisesTheEvent) {
  // Nobody matches no object. The name is skipped without failing the call, so two actors are
  // counted below.
  Post("call('Talk','TalkStart',{actor:{Nuvo:{pos:[1,0,0]},Tavi:{pos:[3,0,0],euler:[0,90,0]},Nobody:{}}})");
  eng.StepFrames(1);
  EXPECT_EQ(talk->Mode(), TalkMode::Talk);
  EXPECT_FALSE(menu->visible);
  EXPECT_FALSE(nuvo->GetIsTweet());
  EXPECT_EQ(nuvo->GetPosition(), Vector3(1, 0, 0));
  EXPECT_NEAR(tavi->GetRotation().y, 90, 0.01f);
  EXPECT_EQ(talk->TalkActors().size(), 2u);

  // Opened by hand, so that the closing at the end of the talk can be seen.
  console->open = true;
  Post("call('End','End',{})");
  eng.StepFrames(1);
  EXPECT_EQ(talk->Mode(), TalkMode::Tweet);
  EXPECT_TRUE(menu->visible);
  EXPECT_FALSE(console->open);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(nuvo->GetIsTweet());
  EXPECT_TRUE(tavi->GetIsTweet());
  EXPECT_FALSE(tavi->GetIsTheaterActive());
  EXPECT_TRUE(talk->TalkActors().empty());
  // The first reply belongs to the Initialized call in SetUp, so the talk's start and end have ids
  // 2 and 3.
  EXPECT_EQ(Replies(), "[{\"id\":1,\"value\":true},{\"id\":2,\"value\":true},{\"id\":3,\"value\":true}]");
}

TEST_F(TalkFixture, EndInNormalModeStillAppliesTheMenuClosesTheConsoleAndRaisesTheEvent) {
  menu->visible = false;
  // No talk was started, so there are no actors to release, yet the rest of the end still runs.
  // Without the MainMenu argument the menu is shown, as the second call proves.
  Post("call('End','End',{MainMenu:false})");
  eng.StepFrames(1);
  EXPECT_FALSE(menu->visible);
  EXPECT_EQ(console->closes, 1);
  EXPECT_EQ(ends, 1);
  Post("call('End','End',{})");
  eng.StepFrames(1);
  EXPECT_TRUE(menu->visible);
  EXPECT_EQ(ends, 2);
}

TEST_F(TalkFixture, TheTalkCameraTakesOverFromTheTouchCameraAndGivesItsPlaceBack) {
  auto* touchGo = engine::GameObject::Create("FieldCamera");
  touchGo->AddComponent<engine::Camera>()->orthographicSize = 7;
  touchGo->transform()->SetPosition({4, 5, -10});
  auto* touch = touchGo->AddComponent<field::TheaterCamera>();
  auto* talkGo = engine::GameObject::Create("TalkCamera");
  talkGo->AddComponent<engine::Camera>()->SetEnabled(false);
  auto* talkCam = talkGo->AddComponent<field::TheaterCamera>();
  talk->m_touchCameraObject = touchGo;
  talk->m_talkCameraObject = talkGo;

  Post("call('camera','x',{size:2})");  // normal mode: nothing
  // The size of 5 is what this camera had before the call, so the requested 2 was ignored outside
  // a talk.
  EXPECT_EQ(talkCam->GetSize(), 5);
  Post("call('Talk','TalkStart',{})");
  EXPECT_FALSE(touch->Enable());
  EXPECT_FALSE(talkCam->Enable());  // no "camera": not switched on
  // The talk camera takes the touch camera's size and place even when it is not switched on, so a
  // later switch starts from the same view.
  EXPECT_EQ(talkCam->GetSize(), 7);
  EXPECT_EQ(talkCam->GetPosition(), Vector3(4, 5, -10));
  // Both position and pos are given here, and pos decides: the camera ends at (2, 2, -10).
  Post("call('Talk','TalkStart',{camera:{size:3,position:[1,1,-10],pos:[2,2,-10],euler:[0,0,0]}})");
  EXPECT_TRUE(talkCam->Enable());
  EXPECT_EQ(talkCam->GetSize(), 3);
  EXPECT_EQ(talkCam->GetPosition(), Vector3(2, 2, -10));
  Post("call('camera','x',{pos:[3,2,-10]})");
  EXPECT_EQ(talkCam->GetPosition(), Vector3(3, 2, -10));
  Post("call('End','End',{})");
  EXPECT_FALSE(talkCam->Enable());
  EXPECT_TRUE(touch->Enable());
  // The touch camera continues from the last place of the talk camera and not from its own old
  // place at (4, 5, -10), so the view does not jump when the talk ends.
  EXPECT_EQ(touch->GetPosition(), Vector3(3, 2, -10));
  EXPECT_EQ(Replies().find("err"), std::string::npos) << Replies();
}

TEST_F(TalkFixture, TheaterActorsAreTheaterActiveUntilTheEnd) {
  // MainMenu:true keeps the menu on the screen, which a start without it would hide, as the first
  // talk test shows.
  Post("call('Theater','TheaterStart',{actor:{Tavi:{}},MainMenu:true})");
  eng.StepFrames(1);
  EXPECT_EQ(talk->Mode(), TalkMode::Theater);
  EXPECT_TRUE(menu->visible);
  EXPECT_TRUE(tavi->GetIsTheaterActive());
  EXPECT_FALSE(tavi->GetIsTweet());
  // Starts a talk without ending the theatre first, so two modes have left actors behind.
  Post("call('Talk','TalkStart',{actor:{Nuvo:{}}})");
  eng.StepFrames(1);
  EXPECT_EQ(talk->TheaterActors().size(), 1u);  // the list left behind stays until the end
  Post("call('End','End',{})");
  eng.StepFrames(1);
  // The single End releases both lists: Tavi leaves the theatre, and Tavi and Nuvo both go back to
  // tweeting. Clearing the list of the current mode alone would leave Tavi active in the theatre.
  EXPECT_FALSE(tavi->GetIsTheaterActive());
  EXPECT_TRUE(tavi->GetIsTweet());
  EXPECT_TRUE(nuvo->GetIsTweet());
}

}  // namespace
}  // namespace script::test
