/*
 * Builds a panel of labelled controls and tells callers about changes by polling. An Add function
 * makes the control's object in the current container, reports the starting value to the callback
 * (a button has none) and registers a poll that Update runs once a frame and that compares the
 * control with the last reported value. The current container is a cursor moved by the begin and
 * end group calls, so where a control lands depends on the groups open at that moment. The
 * returned subscription takes the control away again, and the container it leaves is queued for a
 * later check that clears empty rows and groups. Without a panel the Add functions return an empty
 * subscription and never call the callback, so early callers go through OnCompleted.
 */
#include "ui/operator/UIOperator.h"

#include <fmt/format.h>

#include <algorithm>
#include <tuple>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/presentation/DateTimePicker.h"
#include "foundation/presentation/ToggleSwitch.h"
#include "ui/dialogs/DialogBuilder.h"

namespace ui {

using namespace engine;
using DialogBuilder::AddButton;
using DialogBuilder::AddCheckBox;
using DialogBuilder::AddPanel;
using DialogBuilder::AddText;
using DialogBuilder::NewRect;

namespace {

// Kept as a service of the current engine, so a fresh engine starts not ready and with no
// callbacks waiting.
struct Readiness {
  bool initialized = false;
  struct Waiting {
    std::function<void()> callback;
    // Tells "no owner was given" from "the owner has died": the handle is empty in both cases, and
    // only the second one drops the callback.
    bool owned = false;
    Handle<Component> owner;
  };
  std::vector<Waiting> waiting;
};

// Creates the state on first use, so callbacks can queue up before a panel exists. It needs a
// current engine; callers that may run without one check HasCurrent first.
Readiness& Ready() {
  auto& e = Engine::Current();
  if (auto* r = e.GetService<Readiness>()) return *r;
  return *e.SetService(std::make_shared<Readiness>());
}

const Color kRowColour{0.15f, 0.17f, 0.22f, 0.9f};

// A control's object: its entry and a title label on the left.
UIOperatorEntry* ControlObject(Transform* parent, const std::string& name, Vector2 size, bool titled = true) {
  // The preferred size repeats the rectangle's size because the control sits in a row with a
  // layout group, which goes by the layout element. With titled false no title label is made and
  // m_title stays empty, so SetTitle does nothing unless the caller points m_title at a text of
  // its own.
  auto* rt = NewRect(name, parent, {0, 1}, {0, 1}, {}, size);
  auto* element = rt->gameObject()->AddComponent<LayoutElement>();
  element->preferredWidth = size.x;
  element->preferredHeight = size.y;
  auto* entry = rt->gameObject()->AddComponent<UIOperatorEntry>();
  if (titled) {
    auto* title = NewRect("Title", rt, {0, 0}, {0.45f, 1});
    entry->m_title = AddText(title, "", 16, TextAnchor::MiddleLeft, Color::white(), 4);
  }
  return entry;
}

RectTransform* ControlArea(UIOperatorEntry* entry) { return NewRect("Control", entry->transform(), {0.45f, 0}, {1, 1}); }

}  // namespace

void UIOperatorEntry::SetTitle(const std::string& title) {
  if (auto* t = m_title.Get()) t->SetText(title);
}
std::string UIOperatorEntry::Title() const { return m_title ? m_title->text() : std::string(); }

// Clamps into the list: with three options, 7 selects index 2 and -4 selects 0. The empty case is
// handled before the clamp, whose upper bound would otherwise be -1, below its lower bound; it
// gives -1 and a blank label.
void OperatorDropdown::SetValue(int index) {
  m_value = options.empty() ? -1 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
  if (auto* l = m_label.Get()) l->SetText(m_value >= 0 ? options[m_value] : std::string());
}

// Wraps round: with three options, index 2 goes to 3 % 3 = 0. From -1, when options were filled in
// but nothing was selected yet, it goes to 0.
void OperatorDropdown::SelectNext() {
  if (!options.empty()) SetValue((m_value + 1) % static_cast<int>(options.size()));
}

// Seven significant digits hide the noise of widening a float to double: 0.1f gives "Speed[0.1]"
// rather than a long tail, and 3 gives "Speed[3]".
std::string UIOperator::SliderTitle(const std::string& label, float value) {
  return fmt::format("{}[{:.7g}]", label, static_cast<double>(value));
}

// Asks for a current engine first, so it can be called when there is none and then answers false.
bool UIOperator::Initialized() { return Engine::HasCurrent() && Ready().initialized; }

// An empty callback is ignored. When the panel is ready the callback runs inside this call and the
// owner plays no part; otherwise it is stored with a handle to the owner, which Setup tests before
// calling.
void UIOperator::OnCompleted(std::function<void()> callback, const Component* owner) {
  if (!callback) return;
  auto& r = Ready();
  if (r.initialized) {
    callback();
    return;
  }
  r.waiting.push_back({std::move(callback), owner != nullptr, Handle<Component>(const_cast<Component*>(owner))});
}

void UIOperator::AwakeChild() {
  if (m_content) Setup();
}

// Runs once per readiness: a second call returns at the start until OnDestroy clears the flag. The
// current container is set before the waiting callbacks run, since they are likely to add controls
// at once.
void UIOperator::Setup() {
  if (Ready().initialized) return;
  m_currentParent = m_content.Get() ? static_cast<Transform*>(m_content.Get()) : transform();
  if (auto* content = m_content.Get())
    if (auto* layout = content->gameObject()->GetComponent<VerticalLayoutGroup>()) layout->childControlHeight = true;
  auto& r = Ready();
  // The flag is set and the list moved out before the loop. A callback that calls OnCompleted
  // again is then run on the spot and cannot grow the list being walked.
  r.initialized = true;
  auto waiting = std::move(r.waiting);
  r.waiting.clear();
  for (auto& w : waiting)
    if (!w.owned || w.owner) w.callback();
}

// Clears the ready flag so that a later panel can run Setup and callbacks wait for it again. The
// engine check covers a panel destroyed while no engine is current.
void UIOperator::OnDestroy() {
  m_groupClicks.Dispose();
  if (Engine::HasCurrent()) Ready().initialized = false;
  SingletonBehaviour<UIOperator>::OnDestroy();
}

// Looks only at direct children of the current container, so the same name may be used again at
// another level. Objects already marked destroyed are passed over, so a group reopened just after
// its removal is built anew. An empty name matches nothing, which keeps unnamed rows separate.
Transform* UIOperator::FindGroup(const std::string& groupName) const {
  if (groupName.empty()) return nullptr;
  Transform* parent = m_currentParent.Get();
  if (!parent) return nullptr;
  for (Transform* child : parent->children())
    if (child->gameObject()->name() == groupName && !child->gameObject()->IsDestroyed()) return child;
  return nullptr;
}

// Opens the group of that name if the current container has one, else builds it. Either way the
// group becomes the current container until endGroup, so calls must be paired. Two scopes named
// "Audio" opened one after the other in the same container fill one group.
UIOperatorEntry* UIOperator::beginVerticalGroup(const std::string& groupName) {
  if (Transform* found = FindGroup(groupName)) {
    m_currentParent = found;
    return found->gameObject()->GetComponent<UIOperatorEntry>();
  }
  auto* rt = NewRect(groupName.empty() ? "Group" : groupName, m_currentParent.Get(), {0, 1}, {1, 1}, {}, {0, 30});
  auto* image = AddPanel(rt, Color(0.1f, 0.12f, 0.16f, 0.9f));
  auto* entry = rt->gameObject()->AddComponent<UIOperatorEntry>();
  auto* title = NewRect("Title", rt, {0, 1}, {1, 1}, {0, -14}, {0, 28});
  auto* titleText = AddText(title, groupName, 17, TextAnchor::MiddleLeft, Color(1, 0.9f, 0.6f, 1), 6);
  // The title is placed by hand at the top of the group and kept out of the vertical stacking. The
  // 30 units of top padding below leave room for its height of 28.
  title->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  entry->m_title = titleText;
  auto* vlg = rt->gameObject()->AddComponent<VerticalLayoutGroup>();
  vlg->childControlHeight = true;
  vlg->childControlWidth = true;
  vlg->padding.top = 30;
  auto* button = rt->gameObject()->AddComponent<Button>();
  button->SetTargetGraphic(image);
  Transform* group = rt;
  // A click anywhere on the group's background flips each direct child that has an entry. The
  // title object has no entry, so it stays visible and the collapsed group can still be recognised
  // and opened again.
  m_groupClicks.Add(button->onClick().Subscribe([group](const Unit&) {
    for (Transform* child : group->children())
      if (child->gameObject()->GetComponent<UIOperatorEntry>())
        child->gameObject()->SetActive(!child->gameObject()->activeSelf());
  }));
  m_currentParent = rt;
  return entry;
}

// Works like beginVerticalGroup, but the name is only used to find the row again: no title is
// drawn and the entry's m_title stays empty.
UIOperatorEntry* UIOperator::beginHorizontalGroup(const std::string& groupName) {
  if (Transform* found = FindGroup(groupName)) {
    m_currentParent = found;
    return found->gameObject()->GetComponent<UIOperatorEntry>();
  }
  auto* rt = NewRect(groupName.empty() ? "Row" : groupName, m_currentParent.Get(), {0, 1}, {1, 1}, {}, {0, 40});
  auto* entry = rt->gameObject()->AddComponent<UIOperatorEntry>();
  auto* hlg = rt->gameObject()->AddComponent<HorizontalLayoutGroup>();
  hlg->spacing = 6;
  hlg->childForceExpandWidth = false;
  // The surrounding vertical layout controls child heights, so the row states its own. AddDateTime
  // raises this value for its taller control.
  rt->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 40;
  m_currentParent = rt;
  return entry;
}

// Stops at the content object, so a surplus call there changes nothing and the cursor cannot climb
// out of the panel this way.
void UIOperator::endGroup() {
  Transform* current = m_currentParent.Get();
  if (!current || current == m_content.Get()) return;
  m_currentParent = current->parent();
}

// Opens the group for the lifetime of this object, so the end call cannot be forgotten on an early
// return. Current stays null when there is no panel. The destructor looks the panel up again
// instead of keeping a pointer, as the panel may be gone by then.
UIOperator::VerticalGroup::VerticalGroup(const std::string& groupName) {
  if (auto* op = UIOperator::Instance()) Current = op->beginVerticalGroup(groupName);
}
UIOperator::VerticalGroup::~VerticalGroup() {
  if (auto* op = UIOperator::Instance()) op->endGroup();
}
UIOperator::HorizontalGroup::HorizontalGroup(const std::string& groupName) {
  if (auto* op = UIOperator::Instance()) Current = op->beginHorizontalGroup(groupName);
}
UIOperator::HorizontalGroup::~HorizontalGroup() {
  if (auto* op = UIOperator::Instance()) op->endGroup();
}

// Inside a horizontal group the control joins that row; elsewhere it gets an unnamed row of its
// own, closed again before returning. The object returned by make must carry a UIOperatorEntry,
// because the entry is used without a check.
UIOperatorEntry* UIOperator::AddControl(const std::string& label,
                                        const std::function<GameObject*(Transform*)>& make) {
  Transform* current = m_currentParent.Get();
  const bool ownRow = !current || !current->gameObject()->GetComponent<HorizontalLayoutGroup>();
  if (ownRow) beginHorizontalGroup("");
  // The container is read again here because beginHorizontalGroup may just have moved it to the
  // new row; the pointer taken above would put the control beside the row.
  GameObject* go = make(m_currentParent.Get());
  auto* entry = go->GetComponent<UIOperatorEntry>();
  go->SetActive(true);
  entry->SetTitle(label);
  if (ownRow) endGroup();
  return entry;
}

// Polls run in the order of registration. The subscription holds handles, not pointers, so
// disposing it after the panel or the control has died does nothing.
Subscription UIOperator::Register(UIOperatorEntry* entry, std::function<void()> poll) {
  m_debugObjects.push_back({entry, std::move(poll)});
  Handle<UIOperator> self = this;
  Handle<UIOperatorEntry> h = entry;
  return Subscription([self, h] {
    if (self && h) self->Remove(h.Get());
  });
}

// An entry that is no longer listed is ignored. The container is only queued here and looked at by
// CollapseEmpty during Update, so a row emptied and refilled before that check survives. The
// content object is not queued, as it must stay.
void UIOperator::Remove(UIOperatorEntry* entry) {
  auto it = std::find_if(m_debugObjects.begin(), m_debugObjects.end(),
                         [entry](const Control& c) { return c.entry.Get() == entry; });
  if (it == m_debugObjects.end()) return;
  Transform* parent = entry->transform()->parent();
  if (parent && parent != m_content.Get()) m_removeCheckParents.emplace_back(parent);
  entry->gameObject()->SetActive(false);
  Destroy(entry->gameObject());
  m_debugObjects.erase(it);
}

// Counts direct children with an entry, so titles and other decoration do not keep a group alive.
// Objects marked destroyed no longer count, and a null root gives 0.
int UIOperator::GetEntryCount(Transform* root) {
  int n = 0;
  if (root)
    for (Transform* child : root->children())
      if (!child->gameObject()->IsDestroyed() && child->gameObject()->GetComponent<UIOperatorEntry>()) ++n;
  return n;
}

// Goes by the child's own active flag, not by that of its parents. A collapsed group of three
// controls gives 0 here but 3 from GetEntryCount, which is why collapsing does not make
// CollapseEmpty remove it.
int UIOperator::GetActiveEntryCount(Transform* root) {
  int n = 0;
  if (root)
    for (Transform* child : root->children())
      if (!child->gameObject()->IsDestroyed() && child->gameObject()->activeSelf() &&
          child->gameObject()->GetComponent<UIOperatorEntry>())
        ++n;
  return n;
}

// Works on a moved-out copy of the queue, so a parent added in the loop waits for the next call. A
// lone control in its own row inside a group loses the row in one frame and the group in the next.
// A row queued twice, after losing two controls, is skipped the second time because it is already
// marked destroyed.
void UIOperator::CollapseEmpty() {
  if (m_removeCheckParents.empty()) return;
  auto check = std::move(m_removeCheckParents);
  m_removeCheckParents.clear();
  for (auto& h : check) {
    Transform* container = h.Get();
    if (!container || container->gameObject()->IsDestroyed() || GetEntryCount(container) != 0) continue;
    Transform* parent = container->parent();
    if (parent && parent != m_content.Get()) m_removeCheckParents.emplace_back(parent);
    // If the vanishing container is still the open one, the cursor moves up to its parent;
    // otherwise the next control would have no live container to go into.
    if (m_currentParent.Get() == container) m_currentParent = parent;
    container->gameObject()->SetActive(false);
    Destroy(container->gameObject());
  }
}

void UIOperator::Update() {
  // Controls destroyed by other means leave too.
  for (std::size_t i = 0; i < m_debugObjects.size();) {
    if (!m_debugObjects[i].entry) {
      // The index is not advanced after an erase, since the next control has moved into this slot.
      m_debugObjects.erase(m_debugObjects.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (m_debugObjects[i].poll) m_debugObjects[i].poll();
    ++i;
  }
  CollapseEmpty();
}

// Has no starting value and no poll: the action runs from the click itself.
Subscription UIOperator::AddButton(const std::string& label, std::function<void()> action) {
  auto* op = Instance();
  if (!op) return {};
  Button* button = nullptr;
  auto* entry = op->AddControl(label, [&button](Transform* parent) {
    auto* e = ControlObject(parent, "Button", {220, 36}, false);
    // Qualified because inside this class the plain name AddButton means the member function, not
    // the dialog helper. The button's own text becomes the entry's title, so AddControl writes the
    // label onto the button.
    button = DialogBuilder::AddButton(e->transform(), "Press", "", {220, 36});
    static_cast<RectTransform*>(button->transform())->Stretch();
    e->m_title = button->gameObject()->GetComponentInChildren<Text>();
    return e->gameObject();
  });
  auto click = button->onClick().Subscribe([action](const Unit&) {
    if (action) action();
  });
  // The click subscription and the removal are bundled into one result. The click is dropped
  // first, so the action is already cut off when the object is taken away.
  auto shared = std::make_shared<Subscription>(std::move(click));
  Subscription removal = op->Register(entry, nullptr);
  auto both = std::make_shared<Subscription>(std::move(removal));
  return Subscription([shared, both] {
    shared->Dispose();
    both->Dispose();
  });
}

Subscription UIOperator::AddSlider(const std::string& label, float value, float minValue, float maxValue,
                                   bool wholeNumbers, std::function<void(float)> action) {
  auto* op = Instance();
  if (!op) return {};
  // Clamped before the title is made and the first report sent, so both agree with the slider: 12
  // in a range of 0 to 10 shows "[10]" and reports 10.
  if (value < minValue) value = minValue;
  if (value > maxValue) value = maxValue;
  Slider* slider = nullptr;
  auto* entry = op->AddControl(SliderTitle(label, value), [&slider](Transform* parent) {
    auto* e = ControlObject(parent, "Slider", {320, 36});
    auto* area = ControlArea(e);
    AddPanel(area, Color(0.3f, 0.32f, 0.38f, 1));
    slider = e->gameObject()->AddComponent<Slider>();
    return e->gameObject();
  });
  slider->SetRange(minValue, maxValue);
  slider->SetWholeNumbers(wholeNumbers);
  slider->SetValueWithoutNotify(value);
  // Held by a shared pointer so that the poll, whose captures are const, can update the last
  // reported value between frames.
  auto last = std::make_shared<float>(value);
  Handle<Slider> s = slider;
  Handle<UIOperatorEntry> e = entry;
  if (action) action(value);
  // The title is refreshed before the action runs, so an action that reads it sees the new number.
  // Moves within one frame are reported as one change.
  return op->Register(entry, [s, e, last, label, action] {
    if (!s || s->value() == *last) return;
    *last = s->value();
    if (e) e->SetTitle(SliderTitle(label, *last));
    if (action) action(*last);
  });
}

Subscription UIOperator::AddDropdown(const std::string& label, int value, std::vector<std::string> options,
                                     std::function<void(int)> action) {
  auto* op = Instance();
  if (!op) return {};
  OperatorDropdown* dropdown = nullptr;
  auto* entry = op->AddControl(label, [&dropdown](Transform* parent) {
    auto* e = ControlObject(parent, "Dropdown", {320, 36});
    auto* area = ControlArea(e);
    auto* image = AddPanel(area, Color(0.3f, 0.32f, 0.38f, 1));
    dropdown = e->gameObject()->AddComponent<OperatorDropdown>();
    dropdown->m_label = AddText(area, "", 16, TextAnchor::MiddleCenter, Color::white());
    auto* button = area->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(image);
    return e->gameObject();
  });
  // Must come before SetValue, which clamps against this list and takes the label's text from it.
  dropdown->options = std::move(options);
  // Below 0 is the first option, past the end the last; without options, no index (0 is reported).
  dropdown->SetValue(value);
  Handle<OperatorDropdown> d = dropdown;
  if (auto* button = dropdown->gameObject()->GetComponentInChildren<Button>())
    op->m_groupClicks.Add(button->onClick().Subscribe([d](const Unit&) {
      if (d) d->SelectNext();
    }));
  // Turns -1, the index without options, into 0. The report carries the clamped index, not the
  // argument: 9 with three options reports 2.
  const int first = std::max(0, dropdown->value());
  auto last = std::make_shared<int>(first);
  if (action) action(first);
  return op->Register(entry, [d, last, action] {
    if (!d) return;
    const int v = std::max(0, d->value());
    if (v == *last) return;
    *last = v;
    if (action) action(v);
  });
}

Subscription UIOperator::AddToggle(const std::string& label, bool value, std::function<void(bool)> action) {
  auto* op = Instance();
  if (!op) return {};
  Toggle* toggle = nullptr;
  auto* entry = op->AddControl(label, [&toggle](Transform* parent) {
    auto* e = ControlObject(parent, "Toggle", {220, 36});
    auto* box = NewRect("Box", ControlArea(e), {0, 0.5f}, {0, 0.5f}, {16, 0}, {26, 26});
    AddPanel(box, Color::white());
    auto* mark = AddPanel(NewRect("Check", box, {0, 0}, {1, 1}, {}, {-6, -6}), Color(0.3f, 0.7f, 0.4f, 1));
    toggle = e->gameObject()->AddComponent<Toggle>();
    toggle->SetGraphic(mark);
    return e->gameObject();
  });
  // Set without notifying, because the starting value is reported by the direct call to action
  // below.
  toggle->SetIsOnWithoutNotify(value);
  Handle<Toggle> t = toggle;
  auto last = std::make_shared<bool>(value);
  if (action) action(value);
  return op->Register(entry, [t, last, action] {
    if (!t || t->isOn() == *last) return;
    *last = t->isOn();
    if (action) action(*last);
  });
}

Subscription UIOperator::AddInputField(const std::string& label, const std::string& text,
                                       std::function<void(const std::string&)> action) {
  auto* op = Instance();
  if (!op) return {};
  InputField* field = nullptr;
  auto* entry = op->AddControl(label, [&field](Transform* parent) {
    auto* e = ControlObject(parent, "InputField", {320, 36});
    auto* area = ControlArea(e);
    AddPanel(area, Color::white());
    field = e->gameObject()->AddComponent<InputField>();
    field->SetTextComponent(AddText(area, "", 16, TextAnchor::MiddleLeft, Color(0.1f, 0.1f, 0.1f, 1), 4));
    return e->gameObject();
  });
  field->SetTextWithoutNotify(text);
  Handle<InputField> f = field;
  auto last = std::make_shared<std::string>(text);
  if (action) action(text);
  // Compares the whole text once a frame, so several edits between two frames give one call with
  // the final text, and an edit undone in between gives none.
  return op->Register(entry, [f, last, action] {
    if (!f || f->text() == *last) return;
    *last = f->text();
    if (action) action(*last);
  });
}

Subscription UIOperator::AddToggleSwitch(const std::string& leftLabel, const std::string& rightLabel, bool value,
                                         std::function<void(bool)> action) {
  auto* op = Instance();
  if (!op) return {};
  foundation::ToggleSwitch* sw = nullptr;
  // The label is empty and no title is made, because the switch carries its own caption fed by the
  // two strings below.
  auto* entry = op->AddControl("", [&sw](Transform* parent) {
    auto* e = ControlObject(parent, "ToggleSwitch", {220, 36}, false);
    auto* track = NewRect("Track", e->transform(), {0, 0}, {0.4f, 1});
    auto* trackImage = AddPanel(track, Color::gray());
    auto* knob = NewRect("Knob", track, {0, 0.5f}, {0, 0.5f}, {14, 0}, {24, 24});
    AddPanel(knob, Color::white());
    sw = e->gameObject()->AddComponent<foundation::ToggleSwitch>();
    sw->m_slideItem = knob;
    sw->m_targetGraphic = trackImage;
    sw->m_text = AddText(NewRect("Caption", e->transform(), {0.42f, 0}, {1, 1}), "", 16, TextAnchor::MiddleLeft,
                         Color::white());
    return e->gameObject();
  });
  // Both captions are in place before setValue applies the starting state.
  sw->leftString = leftLabel;
  sw->rightString = rightLabel;
  sw->setValue(value);
  Handle<foundation::ToggleSwitch> h = sw;
  auto last = std::make_shared<bool>(value);
  if (action) action(value);
  return op->Register(entry, [h, last, action] {
    if (!h || h->isOn() == *last) return;
    *last = h->isOn();
    if (action) action(*last);
  });
}

namespace {

// One spinner of the picker: up, the value, down, in a column.
foundation::DateTimePickerEntry* AddSpinner(Transform* parent, const std::string& name, int index, int minValue,
                                            int maxValue) {
  const float width = 50;
  // Columns are 54 apart, width plus gap. The first is centred at 4 + 25 = 29 and the sixth at 29
  // + 5 * 54 = 299, ending at 324, inside the picker's width of 340.
  auto* column = NewRect(name, parent, {0, 1}, {0, 1}, {4 + width / 2 + index * (width + 4), -46}, {width, 84});
  auto* entry = column->gameObject()->AddComponent<foundation::DateTimePickerEntry>();
  entry->SetValueMax(maxValue);
  entry->SetValueMin(minValue);
  entry->m_upButton = AddButton(column, "Up", "▲", {width, 24}, Color(0.3f, 0.34f, 0.42f, 1));
  static_cast<RectTransform*>(entry->m_upButton->transform())->SetAnchoredPosition({0, 30});
  entry->m_text = AddText(NewRect("Value", column, {0, 0.5f}, {1, 0.5f}, {}, {0, 30}), "", 16,
                          TextAnchor::MiddleCenter, Color::white());
  entry->m_downButton = AddButton(column, "Down", "▼", {width, 24}, Color(0.3f, 0.34f, 0.42f, 1));
  static_cast<RectTransform*>(entry->m_downButton->transform())->SetAnchoredPosition({0, -30});
  return entry;
}

}  // namespace

Subscription UIOperator::AddDateTime(std::function<void(const std::optional<foundation::DateTime>&)> action) {
  auto* op = Instance();
  if (!op) return {};
  // Used for the control and again for its row below, since rows are made 40 high and would not
  // leave room for the picker.
  constexpr float kHeight = 150;
  foundation::DateTimePicker* picker = nullptr;
  auto* entry = op->AddControl("", [&picker](Transform* parent) {
    auto* e = ControlObject(parent, "DateTimePicker", {340, kHeight}, false);
    picker = e->gameObject()->AddComponent<foundation::DateTimePicker>();
    using Kind = foundation::DateTimePicker::ItemKind;
    const std::tuple<const char*, Kind, int, int> spinners[] = {
        {"Year", Kind::Year, 2000, 2099}, {"Month", Kind::Month, 1, 12},   {"Day", Kind::Day, 1, 31},
        {"Hour", Kind::Hour, 0, 23},      {"Minute", Kind::Minute, 0, 59}, {"Second", Kind::Second, 0, 59}};
    // Sets the column from the order of the table, while the slot in m_entries comes from the
    // kind; reordering the table moves columns without mixing up the parts of the date.
    int index = 0;
    for (const auto& [name, kind, low, high] : spinners)
      picker->m_entries[static_cast<std::size_t>(kind)] = AddSpinner(e->transform(), name, index++, low, high);
    auto* utc = NewRect("UTC", e->transform(), {0, 0}, {0, 0}, {44, 18}, {80, 28});
    auto* track = AddPanel(utc, Color::gray());
    auto* knob = NewRect("Knob", utc, {0, 0.5f}, {0, 0.5f}, {12, 0}, {20, 20});
    AddPanel(knob, Color::white());
    auto* sw = utc->gameObject()->AddComponent<foundation::ToggleSwitch>();
    sw->m_slideItem = knob;
    sw->m_targetGraphic = track;
    sw->m_text = AddText(NewRect("Caption", utc, {1, 0}, {1, 1}, {24, 0}, {44, 0}), "", 14, TextAnchor::MiddleLeft,
                         Color::white());
    sw->leftString = "Local";
    sw->rightString = "UTC";
    sw->setValue(true);
    picker->m_utcSwitch = sw;
    picker->m_valueText = AddText(NewRect("ValueText", e->transform(), {0, 0}, {1, 0}, {0, 46}, {0, 24}), "", 14,
                                  TextAnchor::MiddleCenter, Color::white());
    picker->m_submitButton = DialogBuilder::AddButton(e->transform(), "Submit", "OK", {56, 28}, Color(0.25f, 0.5f, 0.35f, 1));
    auto* submit = static_cast<RectTransform*>(picker->m_submitButton->transform());
    submit->SetAnchors({1, 0}, {1, 0});
    submit->SetAnchoredPosition({-32, 18});
    return e->gameObject();
  });
  // The picker's row is as tall as the picker.
  if (auto* row = entry->transform()->parent())
    if (auto* element = row->gameObject()->GetComponent<LayoutElement>()) element->preferredHeight = kHeight;
  Handle<foundation::DateTimePicker> h = picker;
  // Starts without a value, and that is what the first call to action reports. Submitting the same
  // date and time twice in a row gives one report, as the poll compares values and does not count
  // submits.
  auto last = std::make_shared<std::optional<foundation::DateTime>>();
  if (action) action(*last);
  return op->Register(entry, [h, last, action] {
    if (!h || h->Value() == *last) return;
    *last = h->Value();
    if (action) action(*last);
  });
}

void RegisterOperatorTemplate() {
  Engine::Current().RegisterTemplate("UI/UIOperator", [](Transform* parent) {
    // Anchored to the right edge at full height: the centre lies 190 to the left of the edge, half
    // the width of 380, so the panel ends flush with it.
    auto* root = NewRect("UIOperator", parent, {1, 0}, {1, 1}, {-190, 0}, {380, 0});
    AddPanel(root, kRowColour);
    auto* content = NewRect("Content", root, {0, 0}, {1, 1}, {}, {-12, -12});
    auto* vlg = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    vlg->spacing = 4;
    vlg->childControlWidth = true;
    vlg->childForceExpandHeight = false;
    auto* op = root->gameObject()->AddComponent<UIOperator>();
    // Has to be set before Setup, which makes it the root container; without it controls would go
    // straight under the panel's root.
    op->m_content = content;
    op->Setup();
    return root->gameObject();
  });
}

}  // namespace ui
