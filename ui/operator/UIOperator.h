#pragma once
// A builder of developer controls at run time: any code adds a labelled button, slider, drop-down list,
// toggle, text field, two-state switch or date-and-time picker to one scrolling panel, groups them into named collapsible groups
// and side-by-side rows, and gets the control's value through a callback (once at once, then whenever it
// changes, read each frame). Disposing the returned registration removes the control; rows and groups left
// empty go by themselves, one level a frame.
//
// The panel's readiness belongs to the engine (not to the process): callbacks waiting for it are called
// when the panel is made, and one whose owner died meanwhile is dropped.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Singleton.h"

namespace engine {
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace ui {

class UIOperatorEntry : public engine::Component {
 public:
  engine::Handle<engine::Text> m_title;
  void SetTitle(const std::string& title);
  std::string Title() const;
};

// A drop-down list in its simplest form: the shown option, and a click selects the next one.
class OperatorDropdown : public engine::Component {
 public:
  std::vector<std::string> options;
  engine::Handle<engine::Text> m_label;
  // The selected index; -1 without options.
  int value() const { return m_value; }
  void SetValue(int index);
  void SelectNext();

 private:
  int m_value = -1;
};

class UIOperator : public foundation::SingletonBehaviour<UIOperator> {
 public:
  engine::Handle<engine::RectTransform> m_content;
  engine::Handle<engine::Transform> m_currentParent;

  static engine::Subscription AddButton(const std::string& label, std::function<void()> action);
  static engine::Subscription AddSlider(const std::string& label, float value, float minValue, float maxValue,
                                        bool wholeNumbers, std::function<void(float)> action);
  static engine::Subscription AddDropdown(const std::string& label, int value, std::vector<std::string> options,
                                          std::function<void(int)> action);
  static engine::Subscription AddToggle(const std::string& label, bool value, std::function<void(bool)> action);
  static engine::Subscription AddInputField(const std::string& label, const std::string& text,
                                            std::function<void(const std::string&)> action);
  static engine::Subscription AddToggleSwitch(const std::string& leftLabel, const std::string& rightLabel, bool value,
                                              std::function<void(bool)> action);
  // A date-and-time picker (six spinners, a UTC switch, a submit); the callback gets the submitted value,
  // none until one is submitted.
  static engine::Subscription AddDateTime(std::function<void(const std::optional<foundation::DateTime>&)> action);

  UIOperatorEntry* beginVerticalGroup(const std::string& groupName);
  UIOperatorEntry* beginHorizontalGroup(const std::string& groupName);
  void endGroup();

  class VerticalGroup {
   public:
    explicit VerticalGroup(const std::string& groupName);
    ~VerticalGroup();
    UIOperatorEntry* Current = nullptr;
  };
  class HorizontalGroup {
   public:
    explicit HorizontalGroup(const std::string& groupName);
    ~HorizontalGroup();
    UIOperatorEntry* Current = nullptr;
  };

  static bool Initialized();
  // Called at once when the panel is ready, else when it becomes ready; `owner`, when given, withdraws the
  // callback if it dies first.
  static void OnCompleted(std::function<void()> callback, const engine::Component* owner = nullptr);

  static int GetEntryCount(engine::Transform* root);
  static int GetActiveEntryCount(engine::Transform* root);
  // The "{0}[{1}]" title of a slider.
  static std::string SliderTitle(const std::string& label, float value);

  std::size_t ControlCount() const { return m_debugObjects.size(); }
  // Makes the panel ready once its content is set (the template calls it; a panel made with its content
  // already set is ready when it wakes).
  void Setup();

 protected:
  void AwakeChild() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Control {
    engine::Handle<UIOperatorEntry> entry;
    std::function<void()> poll;
  };
  // Adds a control made by `make` in the current container (a row of its own outside a row scope).
  UIOperatorEntry* AddControl(const std::string& label, const std::function<engine::GameObject*(engine::Transform*)>& make);
  engine::Subscription Register(UIOperatorEntry* entry, std::function<void()> poll);
  void Remove(UIOperatorEntry* entry);
  engine::Transform* FindGroup(const std::string& groupName) const;
  void CollapseEmpty();

  std::vector<Control> m_debugObjects;
  std::vector<engine::Handle<engine::Transform>> m_removeCheckParents;
  engine::CompositeDisposable m_groupClicks;
};

// Registers the panel's object template "UI/UIOperator" (a scrolling panel at the screen's right side).
void RegisterOperatorTemplate();

}  // namespace ui
