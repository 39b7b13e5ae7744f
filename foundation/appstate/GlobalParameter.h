#pragma once
// The global parameters of the scene-transition graph ("System Initialized", "Stage Initialized" and
// the rest), kept where the start-up and the scene transitions reach them without holding the graph.
#include <memory>

#include "engine/StateGraph.h"
#include "foundation/core/Singleton.h"

namespace foundation {

class GlobalParameter : public Singleton<GlobalParameter> {
 public:
  // Keeps the parameter store of the scene-transition graph; the start-up calls it once.
  void Init(const engine::StateGraph& sceneTransition) { m_parameterContainer = sceneTransition.sharedParameters(); }
  // The kept store; none before Init.
  static engine::ParameterSet* Container() { return Instance().m_parameterContainer.get(); }

 private:
  std::shared_ptr<engine::ParameterSet> m_parameterContainer;
};

}  // namespace foundation
