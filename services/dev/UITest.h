#pragma once
// The scenario runners' vocabulary: conditions on the scene (an object by name or path, a label's text, the
// loaded scene, a getter, a pressable object) and the steps built on them (wait for a condition with a
// time-out, load a scene, press an object). Every step runs as a task owned by one hidden host object that
// survives scene loads, so a scenario goes on across scene changes and ends with the host.
//
// A wait checks its condition every tenth frame and fails at the first check after 30 seconds of the
// frames' real time (unaffected by the time scale). Headless, the runner keeps those frames in step with
// the wall clock while the game waits on the server or on files, so an answer that takes long is waited for
// in real time, and a run stuck on nothing outside fails after its frames without waiting on the wall.
#include <functional>
#include <memory>
#include <source_location>
#include <stdexcept>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Handle.h"
#include "engine/Task.h"

namespace engine {
class GameObject;
}

// Awaits a step made in a statement of its own: g++ 12 destroys the temporaries of a co_await operand
// (strings, shared pointers, lambdas) twice, so the step's task is made first and then awaited.
#define MT_STEP(...)                \
  do {                              \
    auto mt_step_ = (__VA_ARGS__);  \
    co_await mt_step_;              \
  } while (0)

namespace services {

// A wait that ran out: "Operation timed out: " + the condition + a line break + where it was asked for.
class ScenarioTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The runner host "mb": owns the steps' tasks (they stop when it goes).
class UITestHost : public engine::Component {};

class UITest {
 public:
  static constexpr float WaitTimeout = 30;
  static constexpr float WaitIntervalFrames = 10;

  class Condition {
   public:
    virtual ~Condition() = default;
    virtual bool Satisfied() = 0;
    // The condition's type name, " '", `param` and "'".
    virtual std::string ToString() const;
    std::string param;
    std::string objectName;

   protected:
    virtual std::string TypeName() const = 0;
  };
  using ConditionPtr = std::shared_ptr<Condition>;

  // The object of `objectName` is active and shows exactly `param`; its error message says which check failed.
  class LabelTextAppeared : public Condition {
   public:
    LabelTextAppeared(std::string objectName, std::string expected);
    bool Satisfied() override;
    std::string ToString() const override { return m_error; }

   protected:
    std::string TypeName() const override { return "LabelTextAppeared"; }

   private:
    std::string m_error;
  };

  // The engine's active scene is `param`.
  class SceneLoaded : public Condition {
   public:
    explicit SceneLoaded(std::string sceneName) { param = std::move(sceneName); }
    bool Satisfied() override;

   protected:
    std::string TypeName() const override { return "SceneLoaded"; }
  };

  // An active object found by name or by its path of names ("Canvas/Panel/Button"; a leading "/" starts at
  // a root); the object found is kept in `o`.
  class ObjectAppeared : public Condition {
   public:
    explicit ObjectAppeared(std::string path) : m_path(std::move(path)) { param = m_path; }
    bool Satisfied() override;
    std::string ToString() const override { return "ObjectAppeared(" + m_path + ")"; }
    engine::GameObject* o = nullptr;

   protected:
    std::string TypeName() const override { return "ObjectAppeared"; }
    std::string m_path;
  };

  // The object is not shown, and either it was seen by this condition before or the scene it belongs to
  // has loaded: `stage` when given, else whichever stage is shown, once its change has ended. An object
  // that no scene has made yet is not "gone".
  class ObjectDisappeared : public ObjectAppeared {
   public:
    explicit ObjectDisappeared(std::string path, std::string stage = "")
        : ObjectAppeared(std::move(path)), m_stage(std::move(stage)) {}
    bool Satisfied() override;
    std::string ToString() const override {
      return "ObjectDisappeared(" + m_path + ")" + (m_stage.empty() ? "" : " in the stage " + m_stage);
    }
    // Whether the object was shown at one of the checks.
    bool WasSeen() const { return m_seen; }

   protected:
    std::string TypeName() const override { return "ObjectDisappeared"; }

   private:
    std::string m_stage;
    bool m_seen = false;
  };

  // The first component of type T exists and its object is active (or, `appeared` false, the opposite).
  template <class T>
  class ComponentAppeared : public Condition {
   public:
    explicit ComponentAppeared(bool appeared = true) : m_appeared(appeared) {}
    bool Satisfied() override {
      auto* c = engine::Engine::Current().FindObjectOfType<T>(true);
      const bool shown = c && c->gameObject()->activeInHierarchy();
      return shown == m_appeared;
    }

   protected:
    std::string TypeName() const override { return m_appeared ? "ObjectAppeared" : "ObjectDisappeared"; }

   private:
    bool m_appeared;
  };

  class BoolCondition : public Condition {
   public:
    BoolCondition(std::function<bool()> getter, std::string description)
        : _getter(std::move(getter)), m_description(std::move(description)) {}
    bool Satisfied() override { return _getter && _getter(); }
    std::string ToString() const override { return "BoolCondition(" + m_description + ")"; }

   protected:
    std::string TypeName() const override { return "BoolCondition"; }

   private:
    std::function<bool()> _getter;
    std::string m_description;
  };

  // Something on the object handles a pointer click.
  class ButtonAccessible : public Condition {
   public:
    explicit ButtonAccessible(engine::GameObject* button);
    bool Satisfied() override { return Message().empty(); }
    std::string ToString() const override;
    // Why the object cannot be pressed; empty when it can.
    std::string Message() const;

   protected:
    std::string TypeName() const override { return "ButtonAccessible"; }

   private:
    engine::Handle<engine::GameObject> m_button;
    std::string m_name;
    bool m_given;
  };

  virtual ~UITest() = default;
  // The set-up step the harness calls before a routine.
  virtual void Init() {}

  // What the running step waits for (the condition's text), empty between waits; a run that is stopped
  // from outside says it.
  static const std::string& CurrentWait();
  // Whether `stage` (or, empty, the stage now shown) has loaded and no stage change runs; without the
  // stage system, whether a scene has loaded.
  static bool StageSettled(const std::string& stage = "");

  // The host, made on first use: hidden, kept across scene loads.
  static UITestHost& mb();

  static engine::Task<void> WaitFor(ConditionPtr condition,
                                    std::source_location where = std::source_location::current());
  // Loads the scene in place of the open ones, then waits until it is the active scene.
  static engine::Task<void> LoadScene(std::string sceneName);
  static engine::Task<void> AssertLabel(std::string id, std::string text);
  // Waits for the object of that name, then presses it.
  static engine::Task<void> Press(std::string buttonName);
  // Waits until the object handles a click, sends it one, then waits a frame.
  static engine::Task<void> Press(engine::GameObject* button);
  // A plain wait in game time (the time scale applies).
  static engine::Task<void> Wait(double seconds);
};

// The engine's lookup of an active object by name or "/"-separated path; null when none.
engine::GameObject* FindObjectByPath(const std::string& path);

}  // namespace services
