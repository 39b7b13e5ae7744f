/*
 * ParameterSet stores named values and announces changes; StateGraph passes them to its guards
 * when it looks for a transition. Fire finds the transition, Change runs the exit callbacks,
 * switches current_, runs the enter callbacks and publishes the change. While those callbacks run,
 * busy_ makes Fire queue its trigger, and Drain works the queue off afterwards. Start enters a
 * state without needing a transition.
 */
#include "engine/StateGraph.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Log.h"

namespace engine {

void ParameterSet::Set(const std::string& name, Value v) {
  auto it = values_.find(name);
  // Variants also compare by type, so replacing int 1 with float 1 counts as a change.
  if (it != values_.end() && it->second == v) return;
  values_[name] = std::move(v);
  changed_.OnNext(name);
}

void ParameterSet::Remove(const std::string& name) {
  if (values_.erase(name)) changed_.OnNext(name);
}

void ParameterSet::Clear() {
  // The values are moved out before anything is pushed, so subscribers find the old names unset
  // and may set new ones without disturbing this loop.
  auto old = std::move(values_);
  values_.clear();
  for (auto& [name, v] : old) changed_.OnNext(name);
}

StateGraph::StateGraph(std::shared_ptr<ParameterSet> parameters)
    : parameters_(parameters ? std::move(parameters) : std::make_shared<ParameterSet>()) {}

StateGraph& StateGraph::AddState(const std::string& name, Callback onEnter, Callback onExit) {
  // Makes the state when missing; repeated calls append callbacks, which run in the order added.
  auto& s = states_[name];
  if (onEnter) s.enter.push_back(std::move(onEnter));
  if (onExit) s.exit.push_back(std::move(onExit));
  return *this;
}

StateGraph& StateGraph::OnEnter(const std::string& name, Callback f) { return AddState(name, std::move(f), {}); }
StateGraph& StateGraph::OnExit(const std::string& name, Callback f) { return AddState(name, {}, std::move(f)); }

StateGraph& StateGraph::AddTransition(const std::string& from, const std::string& trigger, const std::string& to,
                                      Guard guard) {
  states_[to];
  if (from != "*") states_[from];
  transitions_.push_back({from, trigger, to, std::move(guard)});
  return *this;
}

bool StateGraph::HasState(const std::string& name) const { return states_.count(name) > 0; }

// The first pass looks at transitions of the current state, the second at "*", so a specific one
// wins even if added later. Within a pass the first whose guard holds is taken. The pointer is
// valid only until transitions_ changes.
const StateGraph::Transition* StateGraph::Find(const std::string& trigger) const {
  for (int pass = 0; pass < 2; ++pass)
    for (auto& t : transitions_) {
      if (t.trigger != trigger || (pass == 0 ? t.from != current_ : t.from != "*")) continue;
      if (t.guard && !t.guard(*parameters_)) continue;
      return &t;
    }
  return nullptr;
}

bool StateGraph::CanFire(const std::string& trigger) const { return !current_.empty() && Find(trigger); }

void StateGraph::Change(const std::string& trigger, const std::string& to) {
  // Built before current_ changes, so exit and enter callbacks receive the same `from`; it is
  // empty on the first Start.
  StateChange change{current_, trigger, to};
  busy_ = true;
  if (!current_.empty()) {
    auto exits = states_[current_].exit;  // a callback may add callbacks
    for (auto& f : exits) f(change);
  }
  current_ = to;
  auto enters = states_[to].enter;
  for (auto& f : enters) f(change);
  // Cleared before the push, so a subscriber of changed() that calls Fire moves the graph at once
  // instead of queueing.
  busy_ = false;
  changed_.OnNext(change);
}

void StateGraph::Drain() {
  // The limit stops callbacks that keep firing triggers from looping forever; what remains stays
  // queued for the next Drain.
  for (int guard = 0; guard < 1000 && !queue_.empty() && !busy_; ++guard) {
    std::string trigger = queue_.front();
    queue_.erase(queue_.begin());
    if (auto* t = Find(trigger)) {
      // Copied because a callback may add transitions and so move the vector that t points into;
      // Fire does the same.
      const std::string to = t->to;
      Change(trigger, to);
    } else {
      Log::Warn("StateGraph: trigger '{}' does nothing in state '{}'", trigger, current_);
    }
  }
}

bool StateGraph::Start(const std::string& state) {
  if (!HasState(state)) {
    Log::Error("StateGraph: no state '{}'", state);
    return false;
  }
  if (busy_) {
    Log::Error("StateGraph: Start('{}') inside a callback is ignored", state);
    return false;
  }
  // On a running graph this first runs the current state's exit callbacks, even when `state` is
  // the current one.
  Change("", state);
  Drain();
  return true;
}

bool StateGraph::Fire(const std::string& trigger) {
  if (busy_) {
    queue_.push_back(trigger);
    return false;
  }
  const Transition* t = current_.empty() ? nullptr : Find(trigger);
  if (!t) return false;
  const std::string to = t->to;
  Change(trigger, to);
  Drain();
  return true;
}

bool StateGraph::Load(const nlohmann::json& json, std::string* error) {
  try {
    if (!json.is_object()) throw std::runtime_error("a state graph is a JSON object");
    // States and transitions are collected locally and join the graph only after every check has
    // passed, so a throw leaves it unchanged.
    std::vector<std::string> states;
    for (auto& s : json.value("states", nlohmann::json::array())) states.push_back(s.get<std::string>());
    std::vector<Transition> transitions;
    for (auto& t : json.value("transitions", nlohmann::json::array())) {
      // Without "from" a transition applies to any state; loaded transitions have no guard.
      Transition tr{t.value("from", "*"), t.at("trigger").get<std::string>(), t.at("to").get<std::string>(), {}};
      auto known = [&](const std::string& n) {
        // States already in the graph count too, so JSON can refer to states added in code.
        return n == "*" || HasState(n) || std::find(states.begin(), states.end(), n) != states.end();
      };
      if (!known(tr.from) || !known(tr.to))
        throw std::runtime_error("transition '" + tr.trigger + "' names an unknown state");
      transitions.push_back(std::move(tr));
    }
    const std::string initial = json.value("initial", "");
    if (!initial.empty() && std::find(states.begin(), states.end(), initial) == states.end() && !HasState(initial))
      throw std::runtime_error("the initial state '" + initial + "' is unknown");
    for (auto& s : states) states_[s];
    for (auto& t : transitions) transitions_.push_back(std::move(t));
    // Only remembered here; Start() enters it.
    if (!initial.empty()) initial_ = initial;
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace engine
