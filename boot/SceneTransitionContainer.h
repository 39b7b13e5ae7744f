#pragma once
// The "SceneTransition" graph of the game and the way code moves it: SendTrigger("ToTitle"), "ToDownload",
// "ToHome", "ToPuzzle", and "Return", which goes back to the state from which the last trigger was sent.
// Each stage state carries a LoadStageState: entering the state asks the scene transition manager for its
// stage with its two wipes. The graph, its stages and wipes are content data:
//   {"initial": "Title", "states": [...], "transitions": [...],
//    "stages": {"Title": {"prefabs": [...], "fadeOut": {"wipe": "Wipe/Wipe_Loading", "duration": 0.3},
//                         "fadeIn": {...}, "scene": "Title"}}}
#include <list>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "boot/Fade.h"
#include "boot/StageSetting.h"
#include "engine/StateGraph.h"
#include "engine/Stream.h"
#include "foundation/core/Singleton.h"

namespace boot {

// The behaviour of one stage state: requests its stage when the graph enters the state. A stage that runs
// a scene script names it ("scene"); the script bridge's scene state of that state starts it.
struct LoadStageState {
  std::shared_ptr<const StageSetting> _stageSetting;
  std::shared_ptr<const FadeSet> _fadeOut, _fadeIn;
  std::string _sceneScript;
  // Logs (and requests nothing) when the stage or a wipe is not set.
  void OnStateEnter() const;
};

class SceneTransitionContainer : public foundation::SingletonBehaviour<SceneTransitionContainer> {
 public:
  static constexpr const char* kGraphName = "SceneTransition";

  engine::StateGraph& StateGraph() { return *m_stateGraph; }
  void SendTrigger(const std::string& name);
  const std::list<std::string>& History() const { return m_stateStack; }

  // Builds the graph and its stage states from JSON; false (with `error`) when it does not read, and
  // nothing is changed. Does not start the graph.
  bool Load(const nlohmann::json& json, std::string* error = nullptr);
  // Enters the initial state (its stage is then requested).
  void Begin();
  const std::map<std::string, LoadStageState>& StageStates() const { return m_stageStates; }

 protected:
  void AwakeChild() override;

 private:
  std::unique_ptr<engine::StateGraph> m_stateGraph;
  std::list<std::string> m_stateStack;
  std::map<std::string, LoadStageState> m_stageStates;
};

}  // namespace boot
