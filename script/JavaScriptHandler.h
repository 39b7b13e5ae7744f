#pragma once
// The scripts' generic access to the game: values of any reachable object by a member path ("a/b/c":
// all segments but the last walk from the target, the last names a member), watches that call back into
// the page once when a value changes or a button is pressed, showing and hiding objects, existence
// tests, questions about the application (special target "Application"), and the page's report that its
// runtime is up (target "Script", operation Initialized).
#include <map>
#include <string>
#include <vector>

#include "engine/Stream.h"
#include "engine/Task.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/Singleton.h"

namespace script {

class JavaScriptHandler : public foundation::SingletonBehaviour<JavaScriptHandler>, public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "Script";

  // Marks the page ready and queues "ScriptStart()"; true.
  bool Initialized();
  // Ends after `seconds` of game time.
  engine::Task<void> WaitForSeconds(float seconds);
  // Empty: cancels every watch; else the watch under that text.
  void DisposeOnValueChanged(const std::string& memberName);
  std::size_t WatchCount() const { return m_onValueChangedDisposeMap.size(); }

  const foundation::ScriptBinding& GetBinding() const override;

  // Texts the Application target answers.
  std::string applicationVersion = "1.0.0";
  std::string engineVersion = "matchtale-engine 1.0";

 protected:
  void AwakeChild() override;
  void LateUpdate() override;

 private:
  struct Watch {
    foundation::ScriptRef object;
    const foundation::ScriptMember* member = nullptr;
    std::string last;  // the value's JSON text at the last look
    std::string callback;
    engine::Subscription click;
    bool fired = false;
  };

  foundation::JsonValue OnApplication(const foundation::JsonNode& data);
  foundation::JsonValue GetValue(const foundation::JsonNode& data);
  foundation::JsonValue SetValue(const foundation::JsonNode& data);
  foundation::JsonValue OnValueChanged(const foundation::JsonNode& data);
  foundation::JsonValue SetOrGetActive(const foundation::JsonNode& data, bool set);
  foundation::JsonValue Exists(const foundation::JsonNode& data);

  std::map<std::string, Watch> m_onValueChangedDisposeMap;
};

}  // namespace script
