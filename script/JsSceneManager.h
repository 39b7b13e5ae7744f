#pragma once
// The hand-over between a stage and the page's scene script: the game tells the page which scene script
// to load (onScene), the page reports it loaded and initialised through the special target
// "ScriptScene", and the game side passes its start data (SceneStart). JsSceneState starts a scene
// script when its state of a stage's graph is entered.
#include <string>

#include "engine/Component.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"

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

// A state behaviour naming the scene script to start when its state is entered (the stage's graph calls
// OnStateEnter); the start runs in the background.
class JsSceneState : public engine::Component {
 public:
  std::string _message;
  void OnStateEnter();

 private:
  engine::Task<void> StartScene(engine::CancellationToken token);
};

}  // namespace script
