// The puppet core through its real templates and start-up: bodies by kind and name, animation pairs, the
// movement target and the body's follow, taps, speech with the moving mouth, and costumes kept.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/JsonNode.h"
#include "foundation/presentation/IsoElements.h"
#include "services/touch/TouchManager.h"
#include "puppet/AddressableAnimator.h"
#include "puppet/PuppetFace.h"
#include "services/sound/PositionalSound.h"
#include "script/TextDisplay.h"
#include "script/TextDisplayControl.h"
#include "tests/puppet/PuppetTestSupport.h"

namespace puppet::test {
namespace {

using engine::Vector3;
using foundation::JsonNode;

// Each label becomes a JSON object with only "file" set, so "walk" gives {"file": "walk"} and the
// other fields of the entry keep their defaults. The label is pasted in without escaping, so it
// must hold no quote or backslash.
std::vector<std::string> Plays(std::initializer_list<const char*> labels) {
  std::vector<std::string> out;
  for (const char* l : labels) out.push_back(std::string(R"({"file": ")") + l + "\"}");
  return out;
}

// A theatre core shown on stage, as a scene with it would do.
PuppetCore* OnStage(PuppetScene& s, const std::string& name, Kind kind, const std::string& body = "") {
  // Made for the theatre, the core starts hidden, so it is switched on before the wait for its
  // animator to start. The result of that wait is not checked here: a timeout shows only in the
  // expectations of the calling test.
  PuppetCore* core = s.Make(name, kind, HabitatType::Theater, body);
  core->SetIsTheaterActive(true);
  s.StepUntil([&] { return core->Animator() && core->Animator()->IsStarted(); });
  return core;
}

// Make hands the core back already initialised, so the model, the animator, the face and the text
// control can be checked without stepping a frame.
TEST(PuppetCoreTest, StartsRegisteredWithItsKindsSettingsAndBody) {
  PuppetScene s;
  PuppetCore* core = s.Make("FennikT", Kind::Fennik, HabitatType::Theater);
  EXPECT_TRUE(core->IsInitialized());
  EXPECT_EQ(core->PuppetBody(), "Normal") << "no body given and no costume kept";
  ASSERT_NE(core->Model(), nullptr);
  EXPECT_NE(core->Animator(), nullptr);
  EXPECT_NE(core->Face(), nullptr);
  EXPECT_FALSE(core->GetActive()) << "a theatre core is shown only on request";
  // The script registry knows the core by the name of its game object, here the name given to Make
  // and not the name of the kind.
  EXPECT_EQ(foundation::ScriptRegistry::Get().GetTarget<script::IPuppet>("FennikT"), core);
  script::TextDisplayControl* text = core->TextControl();
  // The expected label, colour and offset are read from the settings of the kind, so a change of
  // content does not break the test.
  const PuppetInfo& info = PuppetSettings::Instance().Item(Kind::Fennik);
  EXPECT_EQ(text->m_balloonLabel, info.label());
  EXPECT_EQ(text->m_balloonColor, info.balloon());
  ASSERT_TRUE(text->m_balloonOffset.has_value());
  EXPECT_FLOAT_EQ(text->m_balloonOffset->y, info.m_balloonOffset.y);
  EXPECT_FALSE(text->IsField);
  EXPECT_NE(text->m_balloonCamera.Get(), nullptr) << "the theatre room's camera";
  EXPECT_EQ(core->Model()->layer(), core->gameObject()->layer());
}

// A request is only queued by PlayAnim. The next frame takes up to two entries: the first plays
// once and the second follows it, looping if there is one.
TEST(PuppetCoreTest, AnimationRequestsPlayInPairs) {
  const struct {
    std::vector<std::string> plays;
    const char* first;
    const char* last;
    bool finishes;  // the animator's finished rule once all has played
  } cases[] = {
      {Plays({"walk", "run"}), "walk", "run", true},  // walk once, then run loops
      {Plays({"walk", "walk"}), "walk", "walk", true},  // walk loops
      {Plays({"walk"}), "walk", "walk", false},  // walk once, then holds
  };
  for (const auto& c : cases) {
    // Each case gets its own scene, so no queue or running animation carries over from the case
    // before.
    PuppetScene s;
    PuppetCore* core = OnStage(s, "Nuvo", Kind::Nuvo);
    core->PlayAnim(c.plays);
    // Nothing has been taken from the queue yet, so there is no first name until a frame has
    // passed.
    EXPECT_FALSE(core->FirstAnimName().has_value());
    s.Step(1);
    ASSERT_EQ(core->FirstAnimName(), c.first);
    ASSERT_TRUE(s.StepUntil([&] { return core->Animator()->GetCurrentAnimName() == c.first; }, 20));
    // At 50 frames a second this is two seconds, long enough for the first entry to play through
    // and the last one to take over.
    s.Step(100);
    EXPECT_EQ(core->Animator()->GetCurrentAnimName(), c.last) << c.first << " " << c.last;
    EXPECT_EQ(core->Animator()->IsFinish(), c.finishes) << c.first << " " << c.last;
    // IsAnimPlaying is the opposite of IsFinish in these cases, so a lone entry that has reached
    // its end and merely holds still counts as playing.
    EXPECT_EQ(core->IsAnimPlaying(), !c.finishes);
  }
}

// The pairs are taken one a frame, without waiting for the pair before to play out. With three
// entries the first frame takes walk and run, and the second takes talk alone. A list longer than
// two therefore does not play from end to end.
TEST(PuppetCoreTest, ALongerListIsTakenPairByPairOnLaterFrames) {
  PuppetScene s;
  PuppetCore* core = OnStage(s, "Nuvo", Kind::Nuvo);
  core->PlayAnim(Plays({"walk", "run", "talk"}));
  s.Step(1);
  EXPECT_EQ(core->FirstAnimName(), "walk");
  s.Step(1);
  EXPECT_EQ(core->FirstAnimName(), "talk") << "the lone last entry replaces the pair before it";
  EXPECT_EQ(core->Queue().Count(), 0);
}

TEST(PuppetCoreTest, WaitForAnimationEndsAfterTheLoopingEntrysFirstLoop) {
  PuppetScene s;
  PuppetCore* core = OnStage(s, "Nuvo", Kind::Nuvo);
  core->PlayAnim(Plays({"walk", "run"}));
  // The wait is asked for before any frame has taken the request, and it still applies to that
  // request.
  engine::Task<void> wait = core->WaitForAnimation(1);
  ASSERT_TRUE(s.StepUntil([&] { return wait.IsCompleted(); }, 120));
  // The wait covers walk played once and then one full loop of run, so it ends while run goes on
  // looping.
  EXPECT_EQ(core->Animator()->GetCurrentAnimName(), "run");
  EXPECT_EQ(core->Animator()->TimesPlayed(), 1);
  // An empty request leaves nothing to take: the wait goes on until a later request is taken.
  core->PlayAnim({});
  // The run animation is still looping here, but its further loops do not satisfy a new wait. The
  // wait belongs to the next request that is taken, and the empty list provides none.
  engine::Task<void> pending = core->WaitForAnimation(1);
  s.Step(60);
  EXPECT_FALSE(pending.IsCompleted());
  // The wait created earlier attaches to this later request and ends after its first loop, so a
  // wait may come before its request.
  core->PlayAnim(Plays({"tati", "tati"}));
  EXPECT_TRUE(s.StepUntil([&] { return pending.IsCompleted(); }, 120));
}

// A single entry never reports finished, so a wait that looked only at IsFinish would hang here.
// Holding the last frame has to end it as well.
TEST(PuppetCoreTest, AWaitBehindALastEntryThatPlaysOnceEndsWhereItHolds) {
  PuppetScene s;
  PuppetCore* core = OnStage(s, "Nuvo", Kind::Nuvo);
  core->PlayAnim(Plays({"run"}));
  engine::Task<void> wait = core->WaitForAnimation(1);
  ASSERT_TRUE(s.StepUntil([&] { return wait.IsCompleted(); }, 60));
  EXPECT_FALSE(core->Animator()->IsFinish());
  EXPECT_TRUE(core->Animator()->IsHolding());
}

TEST(PuppetCoreTest, TheScriptsListOfValuesReachesThePlaybackThroughTheBinding) {
  PuppetScene s;
  PuppetCore* core = OnStage(s, "Nuvo", Kind::Nuvo);
  const foundation::ScriptBinding& binding = core->GetBinding();
  const foundation::ScriptOperation* playAnim = binding.FindOperation("PlayAnim");
  ASSERT_NE(playAnim, nullptr);
  // The arguments are built against the description of the operation and carry one value, the
  // whole list, as a script call would pass it.
  foundation::ScriptArguments args("Nuvo", *playAnim,
                                   {JsonNode::Parse(R"([{"file": "run", "mouth": true}, {"file": "talk"}])")});
  playAnim->invoke(*core, args);
  s.Step(1);
  EXPECT_EQ(core->FirstAnimName(), "run");
  // After one frame both entries have left the queue of the core for the animator and still count
  // as waiting there, while FirstAnimName already gives the entry that was taken.
  EXPECT_EQ(core->Animator()->WaitingCount(), 2u);
  const foundation::ScriptMember* tweet = binding.FindMember("IsTweet");
  ASSERT_NE(tweet, nullptr);
  // Setting the member on the core writes through to its text control, which is where the flag is
  // read back.
  tweet->set(*core, JsonNode::Parse("true"));
  EXPECT_TRUE(core->TextControl()->IsTweet);
  // For these two operations only their presence in the binding is checked; neither is called.
  EXPECT_NE(binding.FindOperation("DORotation"), nullptr);
  EXPECT_NE(binding.FindOperation("Destroy"), nullptr);
}

// Each list element gives exactly one entry, whatever its type, so the positions of the good
// entries do not shift.
TEST(PuppetCoreTest, ScriptValuesThatAreNoObjectsGiveEmptyEntries) {
  AnimQueue queue;
  queue.Parse(JsonNode::Parse(R"([{"file": "walk", "mouth": true, "shadow": 1}, "walk", 5, null, {"common": true}])"));
  ASSERT_EQ(queue.Count(), 5);
  const auto first = queue.Dequeue();
  EXPECT_EQ(first->file, "walk");
  EXPECT_TRUE(first->mouth);
  // These are the string "walk", the number 5 and null. Even the plain string is not taken as a
  // file name; only an object with a "file" key sets one.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(queue.Dequeue()->file, "") << i;
  EXPECT_TRUE(queue.Dequeue()->common);
  EXPECT_FALSE(queue.Dequeue().has_value()) << "empty: none";
  // The five entries have been taken out by now, so a count of 0 means that a bare object added
  // nothing, although its content would be a valid list element.
  queue.Parse(JsonNode::Parse(R"({"file": "walk"})"));
  EXPECT_EQ(queue.Count(), 0) << "no list: nothing";
}

TEST(PuppetCoreTest, ATapSendsTheTalkTriggerWithTheSettingsNameAndALongTouchNothing) {
  PuppetScene s;
  // The object name differs from the kind on purpose: the trigger must carry "Irno" from the
  // settings, not the name in the scene.
  PuppetCore* core = s.Make("SomeSceneName", Kind::Irno, HabitatType::Field);
  const struct {
    Vector3 end;
    bool tap;
  } cases[] = {{{100, 100, 0}, true}, {{109.9f, 100, 0}, true}, {{110, 100, 0}, false}, {{100, 80, 0}, false}};
  for (const auto& c : cases) {
    // The bridge collects everything sent, so it is emptied before each case to let the comparison
    // see one touch only.
    s.bridge->sent.clear();
    EXPECT_TRUE(core->OnTouchBegin({100, 100, 0}));
    EXPECT_EQ(core->OnTouchEnd(c.end), c.tap) << c.end.x << "," << c.end.y;
    if (c.tap)
      EXPECT_EQ(s.bridge->sent, std::vector<std::string>{R"(onTrigger("talk", "Irno"))"});
    else
      EXPECT_TRUE(s.bridge->sent.empty());
  }
  // Moves and pinches are answered with false, while the beginning of a touch was answered with
  // true.
  EXPECT_FALSE(core->OnTouchMove({3, 3}));
  EXPECT_FALSE(core->OnTouchPinch(0.5f));
}

TEST(PuppetCoreTest, APlayersTapOnAFieldPuppetReachesTheScriptsThroughTheTouchManager) {
  PuppetScene s;
  // Input and screen size are reached through static calls and not through the scene, so the test
  // sets them to known values first.
  engine::Input::Reset();
  engine::Screen::SetSize(1280, 720);
  engine::EventSystem::Get();
  auto* cam = engine::GameObject::Create("MainCamera");
  cam->SetTag("MainCamera");
  // The camera looks at the world origin from z -10, so the screen centre (640, 360) of a 1280 by
  // 720 screen falls on the puppet placed at (0, 0, 0).
  cam->transform()->SetPosition({0, 0, -10});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  engine::GameObject::Create("TouchManager")->AddComponent<services::TouchManager>();
  PuppetCore* core = s.Make("FennikS", Kind::Fennik, HabitatType::Field);
  core->SetPosition({0, 0, 0});
  s.Step(2);
  const struct {
    // The distance in pixels between press and release. A shift of 30 is well past the tap limit
    // of 10, so that press sends nothing.
    float dx;
    std::size_t sent;
  } cases[] = {{0, 1}, {30, 0}};  // a tap, and a press that moved away before it was let go
  for (const auto& c : cases) {
    s.bridge->sent.clear();
    const engine::Vector2 at{640, 360};
    engine::Input::InjectMouseButton(0, true, at);
    // Five frames are 0.1 seconds. Without holding this long the press would not get past the
    // threshold of the touch manager.
    s.Step(5);  // held beyond the touch threshold
    engine::Input::InjectMouseMove(at + engine::Vector2{c.dx, 0});
    s.Step(1);
    engine::Input::InjectMouseButton(0, false, at + engine::Vector2{c.dx, 0});
    s.Step(1);
    // The count is asserted, not just expected, because the first element is read below.
    ASSERT_EQ(s.bridge->sent.size(), c.sent) << c.dx;
    if (c.sent) {
      EXPECT_EQ(s.bridge->sent[0], R"(onTrigger("talk", "Fennik"))");
    }
    // Four seconds pass between the cases, so motion left from one touch cannot disturb the next.
    s.Step(200);  // the flick dies away
  }
}

// Position and rotation requests go to a separate target object, and the body is brought after it
// frame by frame. The target is named after the core with a "V" added, so "NuvoS" gives "NuvoSV",
// and it hangs under the isometric room, not under the core.
TEST(PuppetCoreTest, TheFieldBodyFollowsItsTargetAndTurnsSeventyPercentAFrame) {
  PuppetScene s;
  PuppetCore* core = s.Make("NuvoS", Kind::Nuvo, HabitatType::Field);
  engine::Transform* target = core->TargetTransform();
  EXPECT_EQ(target->gameObject()->name(), "NuvoSV");
  EXPECT_EQ(target->parent(), s.isoPath);
  auto* iso = core->GetComponent<foundation::IsoObject>();
  ASSERT_NE(iso, nullptr);
  core->SetPosition({2, 3, 0});
  s.Step(1);
  // SetPosition moved only the target; the body takes the position in the frame stepped above.
  EXPECT_EQ(iso->position(), Vector3(2, 3, 0));
  // A path of one point faces the way; the body turns 70 % of what is left each frame.
  core->DOPath({{2, 8, 0}}, 1.0f, "Linear");
  s.Step(1);
  // The target itself has turned completely after one frame. Only the body lags behind, so this
  // rotation serves as the goal for the measurement.
  const engine::Quaternion facing = target->localRotation();
  EXPECT_LT(engine::Quaternion::Angle(facing, engine::Quaternion::LookRotation({0, 0, 1}, Vector3::up())), 1.0f)
      << "isometric y is the ground's depth";
  const float before = engine::Quaternion::Angle(core->Model()->transform()->localRotation(), facing);
  s.Step(1);
  const float after = engine::Quaternion::Angle(core->Model()->transform()->localRotation(), target->localRotation());
  // With 70 % of the rest turned each frame, 30 % is left: a body 90 degrees off would be 27
  // degrees off a frame later.
  EXPECT_NEAR(after, before * 0.3f, 0.5f);
  // A path of one second takes 50 frames, so 80 leave some room.
  ASSERT_TRUE(s.StepUntil([&] { return !core->IsInitialized() || iso->position() == Vector3(2, 8, 0); }, 80));
  // With no move running, the wait ends within one frame and does not hang.
  engine::Task<void> moved = core->WaitForMove();
  s.Step(1);
  EXPECT_TRUE(moved.IsCompleted());
  // A move to a point does not turn the target.
  core->SetRotation({0, 0, 0});
  core->DOMove({6, 8, 0}, 0.2f, "Linear");
  // A move of 0.2 seconds takes 10 frames; 20 make sure it has arrived.
  s.Step(20);
  EXPECT_LT(engine::Quaternion::Angle(target->localRotation(), engine::Quaternion::identity()), 0.01f);
  EXPECT_EQ(iso->position(), Vector3(6, 8, 0));
}

// The core is built by hand from the template because Make returns only after the body is bound,
// and this test needs the frames before that.
TEST(PuppetCoreTest, UntilItsBodyIsBoundThePuppetDoesNotFollow) {
  PuppetScene s;
  engine::GameObject* go = s.eng.Instantiate(TheaterCoreTemplate);
  go->SetName("Nuvo");
  auto* core = go->GetComponent<PuppetCore>();
  // Kind and habitat are set before the object is activated, since activation starts the loading
  // that depends on them.
  core->SetPuppetKind(Kind::Nuvo);
  core->SetHabitat(HabitatType::Theater);
  core->SetPosition({1000, 1000, 0});  // as the loader does
  go->SetActive(true);
  s.Step(1);
  EXPECT_FALSE(core->IsInitialized());
  // The target already holds the requested position, but the core stays at its origin until there
  // is a body to carry.
  EXPECT_EQ(go->transform()->localPosition(), Vector3::zero());
  EXPECT_EQ(core->TargetTransform()->parent(), s.theaterRoom);
  ASSERT_TRUE(s.StepUntil([&] { return core->IsInitialized(); }));
  // Once initialised a theatre core is hidden until it is asked for, so it is switched on before
  // the frame that should copy the position.
  core->SetIsTheaterActive(true);
  s.Step(1);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(1000, 1000, 0));
}

// The theatre switch does nothing on a field core in either direction: the core does not report
// itself as active in the theatre, and switching it off does not hide it.
TEST(PuppetCoreTest, OnlyATheatreCoreAnswersAndTakesTheTheatreSwitch) {
  PuppetScene s;
  PuppetCore* field = s.Make("NuvoS", Kind::Nuvo, HabitatType::Field);
  PuppetCore* theater = s.Make("NuvoT", Kind::Nuvo, HabitatType::Theater);
  EXPECT_TRUE(field->GetActive());
  EXPECT_FALSE(field->GetIsTheaterActive()) << "shown, yet a field core";
  field->SetIsTheaterActive(false);
  EXPECT_TRUE(field->GetActive());
  EXPECT_FALSE(theater->GetIsTheaterActive());
  theater->SetIsTheaterActive(true);
  EXPECT_TRUE(theater->GetIsTheaterActive());
  EXPECT_TRUE(theater->GetActive());
  EXPECT_TRUE(field->TextControl()->IsField);
}

// At most one of the two placements is set at a time, and the last setter wins. The core starts
// with the offset from its settings, so the first call below has something to clear. Both setters
// take two coordinates and store 0 for z.
TEST(PuppetCoreTest, BalloonPositionAndOffsetClearEachOther) {
  PuppetScene s;
  PuppetCore* core = s.Make("Nuvo", Kind::Nuvo, HabitatType::Theater);
  script::TextDisplayControl* text = core->TextControl();
  core->SetBalloonPosition({10, 20});
  EXPECT_FALSE(text->m_balloonOffset.has_value());
  EXPECT_EQ(*text->m_balloonPosition, Vector3(10, 20, 0));
  core->SetBalloonOffset({1, 2});
  EXPECT_FALSE(text->m_balloonPosition.has_value());
  EXPECT_EQ(*text->m_balloonOffset, Vector3(1, 2, 0));
}

// The console window of a theatre line.
class Console : public engine::Component, public script::IBalloon {
 public:
  std::string LabelMsg() const override { return label; }
  void SetLabelMsg(const std::string& l) override { label = l; }
  std::string TextMsg() const override { return text; }
  void SetTextMsg(const std::string& t) override { text = t; }
  engine::Color BalloonColor() const override { return {}; }
  void SetBalloonColor(engine::Color) override {}
  engine::Color TextColor() const override { return {}; }
  void SetTextColor(engine::Color) override {}
  void Open() override {}
  void Close() override {}
  // Only label and text are recorded, and the test reads the text directly; colours and the open
  // and close calls are dropped.
  std::string label, text;
};

TEST(PuppetCoreTest, SpeakingMovesTheMouthForTheTalkTimeOut) {
  PuppetScene s;
  auto* console = engine::GameObject::Create("Console")->AddComponent<Console>();
  // The text control finds its window under this registered name, so the console must be in the
  // registry before the puppet speaks.
  foundation::ScriptRegistry::Get().AddTarget(console, script::TextDisplayControl::ConsoleTargetName);
  PuppetCore* core = OnStage(s, "Nuvo", Kind::Nuvo);
  auto* mouth = core->Model()->GetComponent<PlaceholderMouth>();
  ASSERT_NE(mouth, nullptr);
  engine::Task<void> line = core->Text("こんにちは", true);
  s.Step(1);
  // The routine of the line ends within a frame while the talking goes on. The mouth runs on its
  // own timer and does not hold up the script.
  EXPECT_TRUE(line.IsCompleted());
  EXPECT_EQ(console->text, "こんにちは");
  EXPECT_TRUE(core->Face()->IsTalk());
  int open = 0;
  // Counting over one whole cycle gives 7 wherever in the cycle the counting begins.
  for (int i = 0; i < 17; ++i) {
    s.Step(1);
    open += mouth->IsOpen() ? 1 : 0;
  }
  EXPECT_EQ(open, 7) << "7 frames open in a cycle of 17";
  // Together with the 18 frames before, this makes 203 frames, or 4.06 seconds at 50 a second,
  // just past the talk time of 4 seconds.
  s.Step(185);
  EXPECT_FALSE(core->Face()->IsTalk()) << "4 s after the line began";
  // The mouth gets one more frame after the talk flag has dropped before it is expected to be
  // shut.
  s.Step(1);
  EXPECT_FALSE(mouth->IsOpen());
}

TEST(PuppetCoreTest, AFaceChangeIsHeardThroughTheListenerOfItsHabitat) {
  PuppetScene s;
  auto* listeners = engine::GameObject::Create("Listeners")->AddComponent<services::Field3DListenerManager>();
  listeners->m_theaterListener =
      s.theaterRoom->gameObject()->GetComponentInChildren<engine::Camera>()->gameObject()->AddComponent<services::SoundListener3D>();
  PuppetCore* core = OnStage(s, "Tavi", Kind::Irno);
  // A few frames let the face settle on the front face, so that the tilt below is a real change.
  s.Step(3);
  auto* voice = core->Model()->GetComponent<services::SoundSource3D>();
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->m_source.cueName, "") << "standing, the figure shows its front face";
  // A tilt of 90 degrees lies between the limits of 45 and 135, which makes face 1 the valid one
  // and plays its sound.
  core->Model()->transform()->Find("Bob")->SetLocalEulerAngles({0, 0, 90});
  s.Step(2);
  EXPECT_EQ(core->Face()->ValidFaceId(), 1);
  EXPECT_EQ(voice->m_source.cueName, "se_char_fennik_hand");
  // The puppet lives in the theatre, so its sound source is attached to the listener on the camera
  // of that room.
  EXPECT_EQ(voice->AttachedListener(), listeners->m_theaterListener->Listener().get());
}

TEST(PuppetCoreTest, ChangeBodyWithHoldKeepsTheCostume) {
  PuppetScene s;
  PuppetCore* core = s.Make("Dace", Kind::Dace, HabitatType::Theater);
  engine::GameObject* normal = core->Model();
  // The same body: nothing loads, the routine ends at once.
  engine::Task<void> same = core->ChangeBody("Normal", false);
  EXPECT_TRUE(same.IsCompleted());
  EXPECT_EQ(core->Model(), normal);
  engine::Task<void> change = core->ChangeBody("Pajama", true);
  EXPECT_FALSE(core->IsInitialized()) << "the old body stays shown until the new one is bound";
  EXPECT_EQ(core->Model(), normal);
  ASSERT_TRUE(s.StepUntil([&] { return change.IsCompleted(); }));
  EXPECT_NE(core->Model(), normal);
  EXPECT_EQ(core->PuppetBody(), "Pajama");
  // With hold set, the costume is written to the app data of the kind and a save is requested.
  EXPECT_EQ(s.app->Item(foundation::Kind::Dace).bodyName, "Pajama");
  EXPECT_TRUE(s.app->playerInfo().IsSaveRequested());
  // An empty name is kept empty and shows the default body.
  engine::Task<void> empty = core->ChangeBody("", true);
  ASSERT_TRUE(s.StepUntil([&] { return empty.IsCompleted(); }));
  EXPECT_EQ(s.app->Item(foundation::Kind::Dace).bodyName, "");
  EXPECT_EQ(core->PuppetBody(), "Normal");
  // Without hold the costume stays as it was.
  engine::Task<void> once = core->ChangeBody("Pajama", false);
  ASSERT_TRUE(s.StepUntil([&] { return once.IsCompleted(); }));
  // The stored name is still the empty string from the step before, although a different costume
  // was asked for.
  EXPECT_EQ(s.app->Item(foundation::Kind::Dace).bodyName, "");
}

TEST(PuppetCoreTest, ARememberedCostumeIsWornWhenNoBodyIsGiven) {
  PuppetScene s;
  // The costume is stored before the core is made, because the body is chosen while the core
  // starts up.
  s.app->SetItem(foundation::Kind::Obrin, {"Pajama"});  // the app data's name of the slot of kind 3
  PuppetCore* core = s.Make("Belgo", Kind::Belgo, HabitatType::Theater);
  EXPECT_EQ(core->PuppetBody(), "Pajama");
  // A body given explicitly wins over the remembered costume, which is still "Pajama" at this
  // point.
  PuppetCore* given = s.Make("Belgo2", Kind::Belgo, HabitatType::Theater, "Normal");
  EXPECT_EQ(given->PuppetBody(), "Normal");
}

// A name the settings do not know must still end the task, or a script waiting for the change
// would hang. The model stays the very same object.
TEST(PuppetCoreTest, AnUnknownBodyKeepsTheOldOneAndEndsTheWait) {
  PuppetScene s;
  PuppetCore* core = s.Make("Hemi", Kind::Hemi, HabitatType::Theater);
  engine::GameObject* normal = core->Model();
  engine::Task<void> change = core->ChangeBody("Armour", false);
  s.Step(1);
  EXPECT_TRUE(change.IsCompleted());
  EXPECT_EQ(core->Model(), normal);
}

TEST(PuppetCoreTest, DestroyReleasesTheBodyTheMovesAndTheTarget) {
  PuppetScene s;
  PuppetCore* core = s.Make("Waddix", Kind::Waddix, HabitatType::Field);
  // The move would take two seconds, so it is still running when the core is destroyed.
  core->DOMove({5, 5, 0}, 2, "");
  // Handles are used because they turn false once their object is gone, which a raw pointer cannot
  // show.
  engine::Handle<engine::GameObject> body(core->Model());
  engine::Handle<engine::GameObject> target(core->TargetTransform()->gameObject());
  core->Destroy();
  // The removal is checked after a frame has passed, not directly after the call.
  s.Step(1);
  EXPECT_FALSE(body);
  EXPECT_FALSE(target);
  engine::Task<void> moved = core->WaitForMove();
  s.Step(1);
  EXPECT_TRUE(moved.IsCompleted()) << "the move was killed";
}

}  // namespace
}  // namespace puppet::test
