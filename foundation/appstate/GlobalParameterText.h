#pragma once
// A text control that shows one app-data value by its member name and keeps it current: the value is read
// once a second, and a changed number counts to its new value over one second instead of jumping. Integers
// of a value category ("Coin", "Heart") are shown with the game parameters' display limits and grouping.
#include <optional>
#include <string>
#include <variant>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "engine/tween/Tween.h"
#include "foundation/appstate/AppData.h"

namespace engine {
class Text;
}

namespace foundation {

class GlobalParameterText : public engine::Component {
 public:
  enum class Kind { Int = 0, Float = 1, String = 2 };

  std::string m_key;
  Kind m_type = Kind::Int;
  std::string m_format;    // composite format with the value as argument 0; empty: the plain text
  std::string m_category;  // Int only: a category of the game parameters' limits; empty: none

  // The resolved member; resolving again while it is none (an unknown key stays none).
  const AppDataMember* TargetMember();
  // The display text of a value.
  std::string GetText(const std::variant<std::int64_t, double, std::string>& v) const;
  // Reads the value and shows it; throws when there is no member or the value does not convert.
  void updateText();
  bool IsRunning() const { return isRunning; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Task<void> StartTask(engine::CancellationToken token);
  std::string IntText(int n) const;
  void Show(const std::string& text);

  engine::Handle<engine::Text> m_text;
  std::optional<int> currentInt;
  std::optional<double> currentFloat;
  std::optional<std::string> currentString;
  const AppDataMember* m_targetMember = nullptr;
  bool isRunning = false;
  engine::Tween m_countTween;
};

}  // namespace foundation
