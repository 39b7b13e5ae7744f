#pragma once
// The hand-over between a stage and the page's scene script: the game tells the page which scene script
// to load (onScene), the page reports it loaded and initialised through the special target
// "ScriptScene", and the game side passes its start data (SceneStart). JsSceneState starts a scene
// script when its state of a stage's graph is entered.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"

namespace boot {
class SceneTransitionContainer;
}

namespace script {

class JsSceneManager : public foundation::SingletonBehaviour<JsSceneManager>, public foundation::IScriptTarget {
 public:
  static constexpr const char* SpTargetName = "ScriptScene";

  bool IsLoaded = false;  // the page reported the current scene script loaded
  bool IsReady = false;   // the page reported it initialised
  // The special target is registered.
  bool Initialized() const { return m_initialized; }

  // Awaits the engine's readiness, clears both flags and evaluates onScene("<nextScene>").
  engine::Task<void> SendTrigger(std::string nextScene);
  // Evaluates SceneStart(<json>) at once; the text is inserted as it is (the game builds it).
  static void StartScene(const std::string& json);
  static engine::Task<void> WaitForLoaded(engine::CancellationToken token = {});
  static engine::Task<void> WaitForInitialized(engine::CancellationToken token = {});

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void AwakeChild() override;

 private:
  bool m_initialized = false;
};

// A state behaviour naming the scene script to start when its state is entered; the start runs in the
// background. A start that has not reached a ready engine when its state is left is dropped, so a stage
// left early (a title whose page never came) does not start its scene in the next stage's page.
class JsSceneState : public engine::Component {
 public:
  std::string _message;
  void OnStateEnter();
  void OnStateExit();

  // Gives every stage state of the graph that names a scene script its scene state, on the container's
  // object, told by the graph when the state is entered and left. Once per loaded graph.
  static void AddToStages(boot::SceneTransitionContainer& container);

 protected:
  void OnDestroy() override;

 private:
  engine::Task<void> StartScene(engine::CancellationToken token);
  std::shared_ptr<engine::CancellationTokenSource> m_pending;
};

}  // namespace script
