#pragma once
// Lets the scripts cover and uncover the screen between story cuts with the game's screen fade, as the
// target "Wipe". The style and duration the scripts pass have no effect: the fade's defaults apply.
#include "engine/Component.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"

namespace script {

// A screen fade with its default wipe, for runs that replace the start-up's. Missing: the start-up's
// fade with its default target.
class IScreenFade {
 public:
  virtual ~IScreenFade() = default;
  virtual void FadeIn() = 0;   // the screen becomes visible
  virtual void FadeOut() = 0;  // the screen becomes covered
  virtual engine::Task<void> WaitForFade() = 0;
};

class Wipe : public engine::Component, public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "Wipe";
  engine::Task<void> In(int style, float duration, bool noWait);
  engine::Task<void> Out(int style, float duration, bool noWait);
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;
};

}  // namespace script
