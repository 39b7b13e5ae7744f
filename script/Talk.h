#pragma once
// Switches the field between its normal state and the two staged modes in which the scripts tell the
// story: a talk (characters speak on the field, seen through the talk camera) and a theatre (they act in
// the theatre room, seen through its camera). The scripts drive it through the special targets "Talk",
// "Theater", "End" and "camera". It also closes a scripted stage's start-up: once the scene script is
// ready it reports the stage initialised to the scene transition manager.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Stream.h"
#include "engine/Task.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"
#include "script/ScriptInterfaces.h"

namespace script {

enum class TalkMode { Tweet = 0, Talk = 1, Theater = 2 };

class Talk : public foundation::SingletonBehaviour<Talk> {
 public:
  engine::Handle<engine::GameObject> m_touchCameraObject;  // the camera the player moves (may be absent)
  engine::Handle<engine::GameObject> m_talkCameraObject;
  engine::Handle<engine::GameObject> m_theaterRoom;  // its first camera operator below is the theatre camera

  TalkMode Mode() const { return m_talkMode; }
  // Raised when the script ends a talk or theatre (also in normal mode).
  engine::Observable<engine::Unit> OnTalkEnd() { return m_onTalkEnd.AsObservable(); }
  // The live characters of the current talk and theatre, in the order the script named them.
  std::vector<IPuppet*> TalkActors() const { return Live(m_talkActors); }
  std::vector<IPuppet*> TheaterActors() const { return Live(m_theaterActors); }

  // The special targets' work; each answers true.
  void TalkStart(const foundation::JsonNode& data);
  void TheaterStart(const foundation::JsonNode& data);
  void TalkAndTheaterEnd(const foundation::JsonNode& data);
  void OnCamera(const foundation::JsonNode& data);
  // Registers the four special targets (done by the start once the page is ready).
  void RegisterTargets();

  static void SetCameraProperty(ICameraOperator& cam, const foundation::JsonNode& data);

 protected:
  void AwakeChild() override {}
  void Start() override;
  void OnDestroy() override;

 private:
  void TakeCameras();
  void SetActor(const foundation::JsonNode& data, TalkMode mode);
  void ShowInterface(bool visible);
  engine::Task<void> StartTask(engine::CancellationToken token);

  // The camera operators, held by their components' lives.
  ICameraOperator* TouchCamera() const;
  ICameraOperator* TalkCamera() const;
  ICameraOperator* TheaterCamera() const;
  foundation::ScriptRef m_touchCamera, m_talkCamera, m_theaterCamera;
  TalkMode m_talkMode = TalkMode::Tweet;
  static std::vector<IPuppet*> Live(const std::vector<foundation::ScriptRef>& actors);

  std::vector<foundation::ScriptRef> m_talkActors;
  std::vector<foundation::ScriptRef> m_theaterActors;
  engine::Subject<engine::Unit> m_onTalkEnd;
};

}  // namespace script
