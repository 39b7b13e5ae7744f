/*
 * Reads the transition graph with its stages and turns each entered state into a stage request.
 * Load prepares everything in local objects and then hooks one enter callback per stage; Begin and
 * SendTrigger move the graph, and the callback passes the stage and its wipes to
 * SceneTransitionManager. AwakeChild must have run before Load, which takes the shared parameters
 * from the graph made there.
 */
#include "boot/SceneTransitionContainer.h"

#include <nlohmann/json.hpp>

#include "boot/SceneTransitionManager.h"
#include "engine/Log.h"

namespace boot {
namespace {

// A missing member gives null, which later makes OnStateEnter refuse the stage, while an empty
// object gives a wipe with empty names and duration 1.
std::shared_ptr<const FadeSet> FadeSetFrom(const nlohmann::json& stage, const char* member) {
  if (!stage.contains(member)) return nullptr;
  const auto& j = stage[member];
  auto set = std::make_shared<FadeSet>();
  set->wipeAnimationName = j.value("wipe", "");
  set->wipeMaskName = j.value("mask", "");
  set->duration = j.value("duration", 1.0f);
  return set;
}

}  // namespace

void LoadStageState::OnStateEnter() const {
  if (!_stageSetting || !_fadeOut || !_fadeIn) {
    engine::Log::Error("LoadStageState: the stage or one of its wipes is not set");
    return;
  }
  auto* manager = SceneTransitionManager::Instance();
  if (!manager) {
    engine::Log::Error("LoadStageState: there is no scene transition manager");
    return;
  }
  manager->LoadStage(_stageSetting, _fadeOut->Target(), _fadeIn->Target());
}

void SceneTransitionContainer::AwakeChild() { m_stateGraph = std::make_unique<engine::StateGraph>(); }

bool SceneTransitionContainer::Load(const nlohmann::json& json, std::string* error) {
  auto graph = std::make_unique<engine::StateGraph>(m_stateGraph->sharedParameters());
  if (!graph->Load(json, error)) return false;
  std::map<std::string, LoadStageState> states;
  try {
    if (json.contains("stages"))
      for (const auto& [name, stage] : json["stages"].items()) {
        LoadStageState state;
        state._stageSetting = StageSetting::FromJson(name, stage);
        state._fadeOut = FadeSetFrom(stage, "fadeOut");
        state._fadeIn = FadeSetFrom(stage, "fadeIn");
        if (stage.contains("scene")) {
          if (!stage["scene"].is_string() || stage["scene"].get<std::string>().empty())
            throw std::runtime_error("the stage " + name + " names no scene script in \"scene\"");
          state._sceneScript = stage["scene"].get<std::string>();
        }
        states[name] = std::move(state);
      }
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  // A stage without a state of the same name could never be entered, so it rejects the whole load
  // while the old graph is still in place.
  for (const auto& entry : states) {
    const std::string& name = entry.first;
    if (!graph->HasState(name)) {
      if (error) *error = "the stage " + name + " is no state of the graph";
      return false;
    }
  }
  m_stageStates = std::move(states);
  m_stateGraph = std::move(graph);
  for (const auto& [name, state] : m_stageStates) {
    const std::string stateName = name;
    // The callback looks its stage up by name at each entry instead of keeping a reference into
    // the map, which a later Load replaces.
    m_stateGraph->OnEnter(stateName, [this, stateName](const engine::StateChange&) {
      auto it = m_stageStates.find(stateName);
      if (it != m_stageStates.end()) it->second.OnStateEnter();
    });
  }
  return true;
}

void SceneTransitionContainer::Begin() { m_stateGraph->Start(); }

void SceneTransitionContainer::SendTrigger(const std::string& name) {
  if (name == "Return") {
    if (m_stateStack.empty()) return;
    // Copied because pop_back destroys the entry. The pop waits until the state is known to exist,
    // so a refused return leaves the history whole.
    const std::string previous = m_stateStack.back();
    if (!m_stateGraph->HasState(previous)) return;
    m_stateStack.pop_back();
    m_stateGraph->Start(previous);
    return;
  }
  m_stateStack.push_back(m_stateGraph->current());
  if (m_stateGraph) m_stateGraph->Fire(name);
}

}  // namespace boot
