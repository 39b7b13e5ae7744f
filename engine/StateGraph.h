#pragma once
// A small state machine moved by named triggers, for the flow of the game (title -> home -> puzzle ...), and
// the container of global parameters it reads (bools, ints, floats and strings by name).
//
// States have enter/exit callbacks; a transition leaves `from` ("*" for any state) on `trigger`, optionally
// only when a guard over the parameters holds. A trigger fired from inside a callback is queued and handled
// once the current change is complete, so callbacks always see a settled graph. Graphs can be read from JSON:
//   {"initial": "Title", "states": ["Title", "Home"],
//    "transitions": [{"from": "Title", "trigger": "start", "to": "Home"}]}
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Stream.h"

namespace engine {

class ParameterSet {
 public:
  using Value = std::variant<bool, int, float, std::string>;

  void SetBool(const std::string& name, bool v) { Set(name, v); }
  void SetInt(const std::string& name, int v) { Set(name, v); }
  void SetFloat(const std::string& name, float v) { Set(name, v); }
  void SetString(const std::string& name, std::string v) { Set(name, std::move(v)); }
  // The value, or `fallback` when unset or of another type.
  bool GetBool(const std::string& name, bool fallback = false) const { return Get(name, fallback); }
  int GetInt(const std::string& name, int fallback = 0) const { return Get(name, fallback); }
  float GetFloat(const std::string& name, float fallback = 0) const { return Get(name, fallback); }
  std::string GetString(const std::string& name, std::string fallback = {}) const { return Get(name, fallback); }
  bool Has(const std::string& name) const { return values_.count(name) > 0; }
  void Remove(const std::string& name);
  void Clear();
  const std::map<std::string, Value>& values() const { return values_; }
  // The name of each parameter that changed value.
  Subject<std::string>& changed() { return changed_; }

 private:
  void Set(const std::string& name, Value v);
  template <typename T>
  T Get(const std::string& name, const T& fallback) const {
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    if (auto* p = std::get_if<T>(&it->second)) return *p;
    return fallback;
  }
  std::map<std::string, Value> values_;
  Subject<std::string> changed_;
};

struct StateChange {
  std::string from, trigger, to;
};

class StateGraph {
 public:
  using Guard = std::function<bool(const ParameterSet&)>;
  using Callback = std::function<void(const StateChange&)>;

  explicit StateGraph(std::shared_ptr<ParameterSet> parameters = std::make_shared<ParameterSet>());

  StateGraph& AddState(const std::string& name, Callback onEnter = {}, Callback onExit = {});
  // Adds the callbacks to a state (made when missing).
  StateGraph& OnEnter(const std::string& name, Callback f);
  StateGraph& OnExit(const std::string& name, Callback f);
  StateGraph& AddTransition(const std::string& from, const std::string& trigger, const std::string& to,
                            Guard guard = {});
  bool HasState(const std::string& name) const;

  // Enters `state` (running its enter callbacks); false when there is no such state.
  bool Start(const std::string& state);
  // Enters the initial state read by Load.
  bool Start() { return Start(initial_); }
  const std::string& initial() const { return initial_; }
  // Takes the first matching transition of the current state, then of "*"; false when none applies
  // (or, from inside a callback, when the trigger was queued).
  bool Fire(const std::string& trigger);
  // Whether `trigger` would move the graph now.
  bool CanFire(const std::string& trigger) const;
  const std::string& current() const { return current_; }
  bool IsIn(const std::string& state) const { return current_ == state; }

  ParameterSet& parameters() { return *parameters_; }
  const std::shared_ptr<ParameterSet>& sharedParameters() const { return parameters_; }
  Subject<StateChange>& changed() { return changed_; }

  // Reads states and transitions from JSON; on error returns false, says why in `error`, changes nothing.
  bool Load(const nlohmann::json& json, std::string* error = nullptr);

 private:
  struct State {
    std::vector<Callback> enter, exit;
  };
  struct Transition {
    std::string from, trigger, to;
    Guard guard;
  };
  const Transition* Find(const std::string& trigger) const;
  void Change(const std::string& trigger, const std::string& to);
  void Drain();

  std::shared_ptr<ParameterSet> parameters_;
  std::map<std::string, State> states_;
  std::vector<Transition> transitions_;
  std::string current_;
  std::string initial_;
  std::vector<std::string> queue_;
  bool busy_ = false;
  Subject<StateChange> changed_;
};

}  // namespace engine
