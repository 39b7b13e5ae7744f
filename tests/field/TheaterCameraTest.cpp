// The theatre camera through the real script bridge: the page calls it by its object's name.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "field/TheaterCamera.h"
#include "tests/script/ScriptTestSupport.h"

namespace field {
namespace {

using engine::Vector3;

// Each test gets a fresh room, lens and theatre camera, and can reach the camera directly in C++
// or by posting script calls.
class TheaterCameraTest : public script::test::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    room = engine::GameObject::Create("TheaterRoom");
    // The room stands away from the origin so that local and world positions differ: a local x of
    // 1 is a world x of 101. A setter that wrote the world position would be caught.
    room->transform()->SetPosition({100, 0, 0});
    auto* go = engine::GameObject::Create("TheaterCam", room->transform());
    lens = go->AddComponent<engine::Camera>();
    lens->orthographicSize = 5;
    camera = go->AddComponent<TheaterCamera>();
    Boot();
  }
  // Runs `seconds` of frames of a tenth of a second.
  void Run(double seconds) { eng.StepFrames(static_cast<int>(seconds * 10 + 0.5), 0.1); }
  // Positions reached by a tween are sums of float steps, so they are compared with a tolerance;
  // values set directly are compared exactly.
  static void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  }

  engine::GameObject* room = nullptr;
  engine::Camera* lens = nullptr;
  TheaterCamera* camera = nullptr;
};

TEST_F(TheaterCameraTest, SetIsoPositionAnswersTheScriptWithItsFailure) {
  Post("call('TheaterCam','SetIsoPosition',{pos:[1,2,3]})");
  // The script gets the failure as the err of its own reply, and the camera stays where it was.
  EXPECT_EQ(Replies(), "[{\"id\":1,\"value\":{\"err\":\"TheaterCamera.SetIsoPosition is not Implemented.\"}}]");
  EXPECT_EQ(camera->GetPosition(), Vector3(0, 0, 0));
}

TEST_F(TheaterCameraTest, PositionSizeAndEnableAreThePlainLocalValuesWithoutLimits) {
  Post("call('TheaterCam','SetPosition',{pos:[1,2,-10]})");
  Post("call('TheaterCam','SetSize',{value:40})");
  Post("call('TheaterCam','SetValue',{target:'Enable',value:false})");
  EXPECT_EQ(camera->transform()->localPosition(), Vector3(1, 2, -10));
  EXPECT_EQ(camera->transform()->position(), Vector3(101, 2, -10));
  EXPECT_EQ(lens->orthographicSize, 40);
  EXPECT_FALSE(lens->enabled());
  Post("call('TheaterCam','GetSize',{})");
  // Replies carry the number of the call they answer; GetSize is the fourth post here, hence id 4.
  EXPECT_NE(Replies().find("{\"id\":4,\"value\":40"), std::string::npos) << Replies();
}

TEST_F(TheaterCameraTest, OneWaypointIsAMoveAndAnEmptyListStopsTheMove) {
  // From the origin, half of the second gives half of the way, (2, 0, -5). The next 0.6 s run past
  // the end, and the camera must stop exactly on the waypoint.
  camera->DOPath({{4, 0, -10}}, 1, "Linear");
  Run(0.5);
  ExpectNear(camera->GetPosition(), {2, 0, -5});
  Run(0.6);
  ExpectNear(camera->GetPosition(), {4, 0, -10});
  EXPECT_FALSE(camera->IsMoving());

  camera->DOMove({0, 0, 0}, 2, "linear");
  Run(1);
  // The wait is chained behind the reply of DOPath, so it starts once the empty path has been
  // handled. It must end although the stopped move never reached its goal; a wait left hanging
  // would give no second reply.
  Post("call('TheaterCam','DOPath',{waypoints:[],duration:1}).then(() => call('TheaterCam','WaitForMove',{}))");
  eng.StepFrames(4);
  EXPECT_FALSE(camera->IsMoving());
  const Vector3 stopped = camera->GetPosition();
  ExpectNear(stopped, {2, 0, -5});
  Run(1);
  EXPECT_EQ(camera->GetPosition(), stopped);
  EXPECT_EQ(Replies(), "[{\"id\":1},{\"id\":2}]");  // the wait ended
}

TEST_F(TheaterCameraTest, APathOfSeveralPointsRunsStraightLegsInThreeDimensions) {
  camera->DOPath({{2, 0, 0}, {2, 2, 0}, {2, 2, 2}}, 3, "Linear");
  // Equal legs of length 2: each third of the time ends on a corner, halfway along a leg is its middle.
  Run(0.5);
  ExpectNear(camera->GetPosition(), {1, 0, 0});
  // This brings the time to 1.5 s of 3, the middle of the second leg. The last run goes to 3.1 s,
  // past the end of the path.
  Run(1);
  ExpectNear(camera->GetPosition(), {2, 1, 0});
  Run(1.6);
  ExpectNear(camera->GetPosition(), {2, 2, 2});
  EXPECT_FALSE(camera->IsMoving());
}

TEST_F(TheaterCameraTest, SetPositionDuringAMoveLeavesItRunning) {
  camera->DOMove({10, 0, 0}, 1, "Linear");
  Run(0.5);
  // The move works from its start and elapsed time, not from the current place: at 0.6 s it puts x
  // at 6 and y back at 0, whatever was set in between.
  camera->SetPosition({0, 7, 0});
  EXPECT_TRUE(camera->IsMoving());
  EXPECT_EQ(camera->GetPosition(), Vector3(0, 7, 0));
  Run(0.1);
  ExpectNear(camera->GetPosition(), {6, 0, 0});  // the next step places it again
}

TEST_F(TheaterCameraTest, TurnsAndMovesRunSideBySide) {
  Post("call('TheaterCam','DOMove',{pos:[10,0,0],duration:1,easing:'linear'})");
  Post("call('TheaterCam','DORotate',{euler:[0,90,0],duration:1,easing:'LINEAR'})");
  EXPECT_TRUE(camera->IsMoving());
  EXPECT_TRUE(camera->IsRotating());
  Run(0.5);
  EXPECT_NEAR(camera->GetRotation().y, 45, 2);  // plus the frame that took the call
  Post("call('TheaterCam','StopRotate',{})");
  EXPECT_FALSE(camera->IsRotating());
  EXPECT_TRUE(camera->IsMoving());
  // The angles are a goal, not an addition: the turn starts with y near 45 and must bring y back
  // to 0 while z goes to 30. Stopping the move right after must leave this turn running.
  Post("call('TheaterCam','DORotate',{euler:[0,0,30],duration:0.2})");
  Post("call('TheaterCam','StopMove',{})");
  EXPECT_FALSE(camera->IsMoving());
  EXPECT_TRUE(camera->IsRotating());
  Run(0.3);
  EXPECT_NEAR(camera->GetRotation().z, 30, 0.5f);
  EXPECT_NEAR(camera->GetRotation().y, 0, 0.5f);
}

TEST_F(TheaterCameraTest, DestroyingTheObjectEndsTheMoveAndTheTurn) {
  camera->DOMove({10, 0, 0}, 1, "");
  camera->DORotate({0, 90, 0}, 1, "");
  engine::Destroy(camera->gameObject());
  Run(1);  // no tween step touches the dead object
  // Both tweens were started from C++, so no script call is waiting for an answer.
  EXPECT_EQ(Replies(), "[]");
}

}  // namespace
}  // namespace field
