#pragma once
// The run's journey as the headless output tells it beside the scene changes: each story chapter the
// scripts played (they report it to the script target "Journey") and each level's result.
#include <string>

#include "engine/Component.h"
#include "foundation/core/ScriptBinding.h"

namespace app {

class JourneyLog : public engine::Component, public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "Journey";
  // Prints "story: chapter N, K lines".
  void Chapter(int chapter, int lines);
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;
};

// Makes the log's object, kept across scene loads, once.
void CreateJourneyLog();

}  // namespace app
