/*
 * Reads animation controllers and clips from JSON, checks them and answers lookups on the result.
 * Text is parsed into a JSON value, from which Parse takes parameters, clips and then layers, so
 * that later parts can be checked against earlier ones. Finalize then adds hashes and indices
 * beside the names. The parsing helpers report errors by throwing, and the public entry points
 * turn that into a null result and a message. AnimatorOverrides lays replacement clips over a
 * shared controller and wakes sleeping animators after a change.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/anim/Animator.h"

namespace engine {

int StringToHash(std::string_view name) {
  // FNV-1a: cheap, stable across platforms and runs.
  std::uint32_t h = 2166136261u;
  // The unsigned char matters: with a signed char, bytes above 127 would sign-extend and change
  // the hash.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  // The 32-bit product wraps by design, and the result may be negative as an int, so compare
  // hashes only for equality.
  return static_cast<int>(h);
}

// Needs keys sorted by time. With keys (0, 1) and (0.5, 0), time 0.25 gives 1 + (0 - 1) * 0.25 /
// 0.5 = 0.5.
float AnimationCurve::Evaluate(float seconds) const {
  if (keys.empty()) return 0;
  if (seconds <= keys.front().first) return keys.front().second;
  if (seconds >= keys.back().first) return keys.back().second;
  // Finds the first key later than the given time. The two returns above keep the time between the
  // first and last keys, so both this key and the one before it exist.
  auto it = std::upper_bound(keys.begin(), keys.end(), seconds,
                             [](float s, const std::pair<float, float>& k) { return s < k.first; });
  const auto& b = *it;
  const auto& a = *(it - 1);
  const float span = b.first - a.first;
  return span > 0 ? a.second + (b.second - a.second) * (seconds - a.first) / span : b.second;
}

int AnimatorLayerDef::FindState(std::string_view n) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// States are tried in order, so if two hashes collide the earlier state wins.
int AnimatorLayerDef::FindStateByHash(int hash) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
  return -1;
}

// The pointer is borrowed from the clips map, so it is good only while something still owns the
// clip.
const AnimationClip* AnimatorController::FindClip(const std::string& clipName) const {
  auto it = clips.find(clipName);
  return it == clips.end() ? nullptr : it->second.get();
}

// Indices are positions in the states vector, so adding, removing or reordering states afterwards
// calls for another run.
void AnimatorController::Finalize() {
  for (auto& layer : layers) {
    for (auto& s : layer.states) {
      // Must come before anything looks the clip up, since a state may leave it out and rely on
      // its own name.
      if (s.clip.empty()) s.clip = s.name;
      s.nameHash = StringToHash(s.name);
      // The full path joins layer and state with a dot, as in "Base Layer.Idle".
      s.fullPathHash = StringToHash(layer.name + "." + s.name);
      s.tagHash = StringToHash(s.tag);
    }
    if (layer.defaultState.empty() && !layer.states.empty()) layer.defaultState = layer.states.front().name;
    for (auto& t : layer.transitions) {
      t.fromIndex = t.from == "*" ? -1 : layer.FindState(t.from);
      t.toIndex = layer.FindState(t.to);
    }
  }
}

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// A JSON number read into an int: one outside the int's range is refused, since converting it is undefined.
int IntNumber(const nlohmann::json& v, const std::string& what) {
  if (!v.is_number()) Fail(what + " is not a number");
  const double d = v.get<double>();
  // Written as a negated range test so that NaN, which fails every comparison, is refused too. A
  // double holds every 32-bit int exactly, so the limits themselves pass.
  if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
    Fail(what + " lies outside the whole numbers an int holds");
  // Fractions are cut toward zero: 2.9 becomes 2 and -2.9 becomes -2.
  return v.is_number_integer() ? static_cast<int>(v.get<std::int64_t>()) : static_cast<int>(d);
}

AnimatorParameterType ParseParamType(const std::string& s) {
  if (s == "float") return AnimatorParameterType::Float;
  if (s == "int") return AnimatorParameterType::Int;
  if (s == "bool") return AnimatorParameterType::Bool;
  if (s == "trigger") return AnimatorParameterType::Trigger;
  Fail("unknown parameter type '" + s + "'");
}

// Names are matched exactly, including case. Fail never returns, so no value is needed after it.
ConditionMode ParseMode(const std::string& s) {
  if (s == "if") return ConditionMode::If;
  if (s == "ifNot") return ConditionMode::IfNot;
  if (s == "greater") return ConditionMode::Greater;
  if (s == "less") return ConditionMode::Less;
  if (s == "equals") return ConditionMode::Equals;
  if (s == "notEqual") return ConditionMode::NotEqual;
  Fail("unknown condition mode '" + s + "'");
}

// Missing required keys and values of the wrong type make the JSON library throw, which ends the
// parse just as Fail does.
std::shared_ptr<AnimationClip> ParseClip(const nlohmann::json& cj) {
  if (!cj.is_object()) Fail("a clip is a JSON object");
  auto clip = std::make_shared<AnimationClip>();
  clip->name = cj.at("name").get<std::string>();
  clip->length = cj.value("length", 1.0f);
  clip->loop = cj.value("loop", false);
  // The negated test refuses zero, negative and NaN lengths alike.
  if (!(clip->length > 0)) Fail("clip '" + clip->name + "' has a length that is not positive");
  for (auto& e : cj.value("events", nlohmann::json::array())) {
    AnimationEvent ev;
    ev.time = e.value("time", 0.0f);
    ev.functionName = e.at("function").get<std::string>();
    ev.stringParameter = e.value("string", "");
    if (e.contains("int")) ev.intParameter = IntNumber(e["int"], "the int of event '" + ev.functionName + "'");
    ev.floatParameter = e.value("float", 0.0f);
    // The small tolerance lets an event at the very end survive float rounding. In a clip of
    // length 0.5, an event at 0.5 passes and one at 0.51 fails.
    if (ev.time < 0 || ev.time > clip->length + 1e-5f)
      Fail("event '" + ev.functionName + "' of clip '" + clip->name + "' lies outside the clip");
    clip->events.push_back(std::move(ev));
  }
  // A stable sort keeps events that share a time in the order they were written.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  for (auto& cv : cj.value("curves", nlohmann::json::array())) {
    AnimationCurve curve;
    curve.path = cv.value("path", "");
    curve.property = cv.at("property").get<std::string>();
    for (auto& k : cv.at("keys")) {
      if (!k.is_array() || k.size() != 2) Fail("a curve key of clip '" + clip->name + "' is not [time, value]");
      curve.keys.emplace_back(k[0].get<float>(), k[1].get<float>());
    }
    // Evaluate's binary search depends on this order, so the JSON may list keys in any order.
    std::sort(curve.keys.begin(), curve.keys.end());
    clip->curves.push_back(std::move(curve));
  }
  return clip;
}

// Returns a finalized controller or throws; a half-built one is never handed out.
std::shared_ptr<AnimatorController> Parse(const nlohmann::json& j) {
  if (!j.is_object()) Fail("a controller is a JSON object");
  auto c = std::make_shared<AnimatorController>();
  c->name = j.value("name", "");
  for (auto& p : j.value("parameters", nlohmann::json::array())) {
    AnimatorParameter param;
    param.name = p.at("name").get<std::string>();
    param.type = ParseParamType(p.value("type", "bool"));
    if (p.contains("default")) {
      const auto& d = p.at("default");
      if (d.is_boolean()) param.defaultBool = d.get<bool>();
      else if (d.is_number()) {
        // Filled for int parameters as well: an int default of 3 stores 3.0 here and 3 in
        // defaultInt.
        param.defaultFloat = d.get<float>();
        if (param.type == AnimatorParameterType::Int)
          param.defaultInt = IntNumber(d, "the default of parameter '" + param.name + "'");
      }
      else Fail("parameter '" + param.name + "' has a default that is not a number or bool");
    }
    c->parameters.push_back(std::move(param));
  }
  for (auto& cj : j.value("clips", nlohmann::json::array())) {
    auto clip = ParseClip(cj);
    // Copied first because the clip is moved from on the next line, while the error message still
    // needs the name.
    const std::string key = clip->name;
    // emplace leaves an existing entry alone and reports false, which is how a duplicate is
    // noticed.
    if (!c->clips.emplace(key, std::move(clip)).second) Fail("clip '" + key + "' is defined twice");
  }
  for (auto& lj : j.value("layers", nlohmann::json::array())) {
    AnimatorLayerDef layer;
    // Unnamed layers are named by position: the first is "Base Layer", the second "Layer1". By
    // default the first has weight 1 and later ones 0.
    layer.name = lj.value("name", c->layers.empty() ? "Base Layer" : "Layer" + std::to_string(c->layers.size()));
    layer.defaultWeight = lj.value("weight", c->layers.empty() ? 1.0f : 0.0f);
    layer.defaultState = lj.value("default", "");
    for (auto& sj : lj.value("states", nlohmann::json::array())) {
      AnimatorStateDef s;
      s.name = sj.at("name").get<std::string>();
      s.clip = sj.value("clip", "");
      s.speed = sj.value("speed", 1.0f);
      s.speedParameter = sj.value("speedParameter", "");
      s.tag = sj.value("tag", "");
      // Checked before the push, or the state would find itself. Unique names let transitions
      // refer to states without ambiguity.
      if (layer.FindState(s.name) >= 0) Fail("state '" + s.name + "' is defined twice in layer '" + layer.name + "'");
      layer.states.push_back(std::move(s));
    }
    for (auto& tj : lj.value("transitions", nlohmann::json::array())) {
      AnimatorTransition t;
      t.from = tj.value("from", "*");
      t.to = tj.at("to").get<std::string>();
      // The key's presence is what counts: writing "exitTime": 1 sets the flag, while leaving it
      // out stores the same 1 without the flag.
      t.hasExitTime = tj.contains("exitTime");
      t.exitTime = tj.value("exitTime", 1.0f);
      t.duration = tj.value("duration", 0.0f);
      t.fixedDuration = tj.value("fixedDuration", true);
      t.offset = tj.value("offset", 0.0f);
      t.canTransitionToSelf = tj.value("canTransitionToSelf", false);
      for (auto& cj : tj.value("conditions", nlohmann::json::array())) {
        AnimatorCondition cond;
        cond.parameter = cj.at("parameter").get<std::string>();
        cond.mode = ParseMode(cj.value("mode", "if"));
        cond.threshold = cj.value("threshold", 0.0f);
        // Works only because the parameters were read before the layers.
        auto known = std::find_if(c->parameters.begin(), c->parameters.end(),
                                  [&](const AnimatorParameter& p) { return p.name == cond.parameter; });
        if (known == c->parameters.end()) Fail("a transition names the unknown parameter '" + cond.parameter + "'");
        t.conditions.push_back(std::move(cond));
      }
      // All of the layer's states are already read here, so a transition may name any of them.
      // After this check, a fromIndex of -1 can only come from "*".
      if (t.from != "*" && layer.FindState(t.from) < 0) Fail("a transition starts at the unknown state '" + t.from + "'");
      if (layer.FindState(t.to) < 0) Fail("a transition ends at the unknown state '" + t.to + "'");
      layer.transitions.push_back(std::move(t));
    }
    // An empty default is allowed, as Finalize fills in the first state.
    if (!layer.defaultState.empty() && layer.FindState(layer.defaultState) < 0)
      Fail("layer '" + layer.name + "' defaults to the unknown state '" + layer.defaultState + "'");
    c->layers.push_back(std::move(layer));
  }
  if (c->layers.empty()) Fail("a controller needs at least one layer");
  c->Finalize();
  // Has to follow Finalize, which gives states without a clip their own name to look up.
  for (auto& layer : c->layers)
    for (auto& s : layer.states)
      if (!c->FindClip(s.clip)) Fail("state '" + s.name + "' plays the unknown clip '" + s.clip + "'");
  return c;
}

}  // namespace

// On success error is left untouched, so callers should test the returned pointer and not the
// string.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json, std::string* error) {
  try {
    return Parse(json);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

std::shared_ptr<AnimationClip> ParseAnimationClip(const nlohmann::json& json, std::string* error) {
  try {
    return ParseClip(json);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

std::shared_ptr<AnimatorController> AnimatorController::FromJsonText(std::string_view text, std::string* error) {
  // The false turns exceptions off, so bad text comes back as a discarded value. This call sits
  // outside FromJson's try block, so a throw would reach the caller.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    if (error) *error = "not valid JSON";
    return nullptr;
  }
  return FromJson(j, error);
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // A local string collects the reason so that the path can be put in front, as in "a.json: not
  // valid JSON", even when the caller passes no error.
  std::string why;
  auto c = FromJsonText(ss.str(), &why);
  if (!c && error) *error = path + ": " + why;
  return c;
}

// The version rises even if the clip is the same or there was nothing to erase.
void AnimatorOverrides::Set(const std::string& original, std::shared_ptr<const AnimationClip> clip) {
  ++version_;
  if (clip) overrides_[original] = std::move(clip);
  else overrides_.erase(original);
  if (sleepers_.empty()) return;
  // The list is emptied before anyone is woken, because a waking animator may change sleepers_,
  // which would upset a loop running over it.
  const auto sleepers = std::move(sleepers_);
  sleepers_.clear();
  for (Animator* a : sleepers) a->Wake();
}

// A replacement wins over the base clip. The raw pointer is borrowed, and a later Set for the same
// name may free what it points to.
const AnimationClip* AnimatorOverrides::Resolve(const std::string& original) const {
  auto it = overrides_.find(original);
  if (it != overrides_.end()) return it->second.get();
  return base_ ? base_->FindClip(original) : nullptr;
}

// Same lookup order as Resolve, but the caller shares ownership, so the clip outlives a later Set.
std::shared_ptr<const AnimationClip> AnimatorOverrides::Get(const std::string& original) const {
  auto it = overrides_.find(original);
  if (it != overrides_.end()) return it->second;
  if (!base_) return nullptr;
  // Reads the map directly because FindClip would give a pointer without ownership.
  auto b = base_->clips.find(original);
  return b == base_->clips.end() ? nullptr : b->second;
}

}  // namespace engine
