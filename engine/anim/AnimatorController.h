#pragma once
// The data of an animator: clips (length, loop, timed events, optional value curves), parameters, and per layer
// the states and the transitions between them. Controllers are plain data shared by every animator that uses
// them; content defines them in JSON:
//
//   { "name": "Piece",
//     "parameters": [ {"name": "Hit", "type": "trigger"}, {"name": "Active", "type": "bool", "default": false} ],
//     "clips": [ {"name": "Destroy", "length": 0.5, "loop": false,
//                 "events": [ {"time": 0.5, "function": "OnExitDestroyAnimation", "string": "", "int": 0} ],
//                 "curves": [ {"path": "", "property": "scale.x", "keys": [[0, 1], [0.5, 0]]} ] } ],
//     "layers": [ {"name": "Base Layer", "weight": 1, "default": "Idle",
//                  "states": [ {"name": "Idle", "clip": "Idle", "speed": 1, "tag": ""} ],
//                  "transitions": [ {"from": "Idle", "to": "Destroy", "exitTime": 0.9, "duration": 0.1,
//                                    "fixedDuration": true, "offset": 0,
//                                    "conditions": [ {"parameter": "Hit", "mode": "if"} ]} ] } ] }
//
// A state without "clip" plays the clip of its own name; "from": "*" is a transition from any state. Curve
// properties: position.x/y/z, localPosition.x/y/z, scale.x/y/z, rotation.z (degrees), alpha.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Animator;

// A stable 32-bit hash of a state or parameter name (the same on every machine and run).
int StringToHash(std::string_view name);

struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string functionName;
  std::string stringParameter;
  int intParameter = 0;
  float floatParameter = 0;
};

struct AnimationCurve {
  std::string path;      // child path below the animator's object ("" is the object itself)
  std::string property;  // see the header comment
  std::vector<std::pair<float, float>> keys;  // (seconds, value), sorted by time
  float Evaluate(float seconds) const;        // linear between keys, held outside them
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimationEvent> events;  // sorted by time
  std::vector<AnimationCurve> curves;
};

// One clip in the format of a controller's "clips" entries (clips loaded on their own, e.g. for overrides).
std::shared_ptr<AnimationClip> ParseAnimationClip(const nlohmann::json& json, std::string* error = nullptr);

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // "*" for any state
  std::string to;
  bool hasExitTime = false;
  float exitTime = 1;       // normalised time of the source state
  float duration = 0;       // cross-fade length
  bool fixedDuration = true;  // duration in seconds; otherwise a fraction of the source state's length
  float offset = 0;         // normalised start time of the destination
  bool canTransitionToSelf = false;  // any-state transitions only
  std::vector<AnimatorCondition> conditions;
  int fromIndex = -1;  // state indices in the layer (-1: any state / unknown), filled by Finalize
  int toIndex = -1;
};

struct AnimatorStateDef {
  std::string name;
  std::string clip;  // clip name (the state's own name when empty)
  float speed = 1;
  std::string speedParameter;  // a float parameter multiplied into the speed, when set
  std::string tag;
  int nameHash = 0;
  int fullPathHash = 0;
  int tagHash = 0;
};

struct AnimatorLayerDef {
  std::string name;
  float defaultWeight = 1;
  std::string defaultState;  // first state when empty
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorTransition> transitions;
  int FindState(std::string_view name) const;  // -1 when absent
  int FindStateByHash(int hash) const;         // short or full-path hash; -1 when absent
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayerDef> layers;
  std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> clips;

  const AnimationClip* FindClip(const std::string& clipName) const;
  // Fills the hashes and default states; call after building a controller by hand.
  void Finalize();

  // Parses and checks a controller; on failure returns null and says why in `error`.
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json, std::string* error = nullptr);
  static std::shared_ptr<AnimatorController> FromJsonText(std::string_view text, std::string* error = nullptr);
  static std::shared_ptr<AnimatorController> LoadFile(const std::string& path, std::string* error = nullptr);
};

// A controller with some clips replaced by name (the states keep their timing rules, the clips change).
class AnimatorOverrides {
 public:
  explicit AnimatorOverrides(std::shared_ptr<const AnimatorController> base) : base_(std::move(base)) {}
  const std::shared_ptr<const AnimatorController>& base() const { return base_; }
  // Replaces the clip named `original`; a null clip restores it.
  void Set(const std::string& original, std::shared_ptr<const AnimationClip> clip);
  const AnimationClip* Resolve(const std::string& original) const;
  std::shared_ptr<const AnimationClip> Get(const std::string& original) const;
  // Bumped by every Set, so an animator knows when its resolved clips went stale.
  unsigned version() const { return version_; }

  AnimatorOverrides(const AnimatorOverrides&) = delete;
  AnimatorOverrides& operator=(const AnimatorOverrides&) = delete;

 private:
  friend class Animator;
  std::shared_ptr<const AnimatorController> base_;
  unsigned version_ = 0;
  std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> overrides_;
  // Animators asleep while playing this set: a Set wakes them, so none sleeps through a clip it no longer
  // plays (the new one may have events or curves). Each leaves the list when it wakes or goes.
  std::vector<Animator*> sleepers_;
};

}  // namespace engine
