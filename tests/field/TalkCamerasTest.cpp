// The talk driving the real cameras: the field's player camera hands over to its talk camera and gets the
// place back, the theatre camera takes the theatre; all three answer the scripts by their object names.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Screen.h"
#include "field/FieldCamera.h"
#include "field/FieldView.h"
#include "field/TheaterCamera.h"
#include "script/Talk.h"
#include "tests/script/ScriptTestSupport.h"

namespace field {
namespace {

using engine::Vector3;

class TalkCamerasTest : public script::test::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    engine::Screen::SetSize(1280, 720);
    view = BuildFieldView();
    for (FieldCamera* cam : {static_cast<FieldCamera*>(view.touchCamera), view.talkCamera})
      cam->Reload(engine::Rect(-12, -6, 24, 12), {2, 6}, 4, {1, 1});
    auto* room = engine::GameObject::Create("TheaterRoom");
    auto* theaterGo = engine::GameObject::Create("TheaterCamera", room->transform());
    theaterGo->AddComponent<engine::Camera>()->SetEnabled(false);
    theater = theaterGo->AddComponent<TheaterCamera>();
    talk = engine::GameObject::Create("Talk")->AddComponent<script::Talk>();
    talk->m_touchCameraObject = view.touchCamera->gameObject();
    talk->m_talkCameraObject = view.talkCamera->gameObject();
    talk->m_theaterRoom = room;
    Boot();
    Post("call('Script','Initialized')");
    eng.StepFrames(2);
  }

  FieldView view;
  TheaterCamera* theater = nullptr;
  script::Talk* talk = nullptr;
};

TEST_F(TalkCamerasTest, TheTalkCameraTakesOverInsideTheBorderAndGivesThePlaceBack) {
  view.touchCamera->SetPosition({3, 2, 0});
  Post("call('Talk','TalkStart',{})");
  EXPECT_FALSE(view.touchCamera->Enable());
  EXPECT_FALSE(view.talkCamera->Enable());
  EXPECT_EQ(view.talkCamera->GetPosition(), Vector3(3, 2, -10));
  EXPECT_EQ(view.talkCamera->GetSize(), 4);

  // The talk camera is a field camera: its size keeps the limits and its view the border.
  Post("call('Talk','TalkStart',{camera:{size:9,pos:[40,0,0]}})");
  EXPECT_TRUE(view.talkCamera->Enable());
  EXPECT_EQ(view.talkCamera->GetSize(), 6);
  EXPECT_NEAR(view.talkCamera->GetPosition().x, 12 - 6 * 1280.0f / 720.0f, 1e-4f);
  // The scripts also move it themselves, by name.
  Post("call('TalkCamera','DOMove',{pos:[0,0,0],duration:0.5})");
  eng.StepFrames(40);
  EXPECT_EQ(view.talkCamera->GetPosition(), Vector3(0, 0, -10));

  Post("call('End','End',{})");
  EXPECT_FALSE(view.talkCamera->Enable());
  EXPECT_TRUE(view.touchCamera->Enable());
  EXPECT_EQ(view.touchCamera->GetPosition(), Vector3(0, 0, -10));
  EXPECT_EQ(Replies().find("err"), std::string::npos) << Replies();
}

TEST_F(TalkCamerasTest, TheTheaterCameraTakesTheTheaterWithoutLimits) {
  Post("call('Theater','TheaterStart',{camera:{size:20,position:[50,3,-8],euler:[0,30,0]}})");
  EXPECT_FALSE(view.touchCamera->Enable());
  EXPECT_TRUE(theater->Enable());
  EXPECT_EQ(theater->GetSize(), 20);
  EXPECT_EQ(theater->GetPosition(), Vector3(50, 3, -8));
  EXPECT_NEAR(theater->GetRotation().y, 30, 1e-3f);
  Post("call('camera','x',{pos:[1,2,3]})");
  EXPECT_EQ(theater->GetPosition(), Vector3(1, 2, 3));
  Post("call('End','End',{})");
  EXPECT_FALSE(theater->Enable());
  EXPECT_TRUE(view.touchCamera->Enable());
  EXPECT_EQ(Replies().find("err"), std::string::npos) << Replies();
}

}  // namespace
}  // namespace field
