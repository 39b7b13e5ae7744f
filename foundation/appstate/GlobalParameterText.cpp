/*
 * Shows one AppData member, chosen by its name, in the Text component of the same object and keeps
 * it current by polling. After the start-up, StartTask calls updateText about once a second; that
 * reads the member and compares it with the last value shown. A changed string is replaced at
 * once, while a changed number counts from the old value to the new one, with isRunning holding
 * back the polling meanwhile.
 */
#include "foundation/appstate/GlobalParameterText.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/core/CompositeFormat.h"
#include "foundation/core/Exceptions.h"

namespace foundation {

const AppDataMember* GlobalParameterText::TargetMember() {
  AppData* app = AppData::Instance();
  // The member is looked up once and kept. A failed lookup leaves it null, so the next call tries
  // again.
  if (!m_targetMember && app) {
    try {
      m_targetMember = app->GetMember(m_key);
    } catch (const std::exception&) {
      m_targetMember = nullptr;
    }
  }
  return m_targetMember;
}

std::string GlobalParameterText::GetText(const std::variant<std::int64_t, double, std::string>& v) const {
  // An empty string skips the format, so that fixed words in the format do not appear around
  // nothing.
  if (auto* s = std::get_if<std::string>(&v); s && s->empty()) return {};
  if (m_format.empty()) return FormatValue(v, {});
  return FormatComposite(m_format, v);
}

std::string GlobalParameterText::IntText(int n) const {
  // With a category the parameters decide the text and m_format is not used; it applies again when
  // no parameters are registered.
  if (m_category.empty()) return GetText(std::int64_t{n});
  const GameParameter* params = GameParameter::Instance();
  return params ? params->GetValueString(m_category, n) : GetText(std::int64_t{n});
}

void GlobalParameterText::Show(const std::string& text) {
  if (auto* t = m_text.Get()) t->SetText(text);
}

namespace {
// A text must read as a number of the kind, or the update fails (the plain conversion would give 0).
void RequireNumber(const JsonNode& value, bool integer) {
  // Only values held as text are checked; others go straight to the conversion.
  const auto* text = value.Obj() ? value.Obj()->As<std::string>() : nullptr;
  if (!text) return;
  if (integer ? !detail::ParseInteger(*text) : !detail::ParseDouble(*text))
    throw InvalidOperationException("GlobalParameterText: \"" + *text + "\" is not a number.");
}
}  // namespace

void GlobalParameterText::updateText() {
  AppData* app = AppData::Instance();
  if (!app) throw NullReferenceException("GlobalParameterText: no AppData.");
  JsonNode value(app->GetValueFromMemberInfo(TargetMember()));
  if (value.IsNone()) return;
  switch (m_type) {
    case Kind::String: {
      std::string v = value.Get<std::string>();
      if (!currentString || *currentString != v) {
        currentString = v;
        Show(GetText(v));
      }
      return;
    }
    case Kind::Float: {
      RequireNumber(value, false);
      const double v = value.Get<double>();
      if (currentFloat && *currentFloat == v) return;
      // The first number has nothing to count from, so it skips this branch and is shown directly.
      if (currentFloat) {
        isRunning = true;
        m_countTween.Kill();
        m_countTween = engine::tween::Value(static_cast<float>(*currentFloat), static_cast<float>(v), 1.0f,
                                            [this](float step) {
                                              // Storing every step keeps currentFloat equal to the
                                              // number on show, so a count that replaces this one
                                              // starts from there without a jump.
                                              currentFloat = step;
                                              Show(GetText(static_cast<double>(step)));
                                            })
                           .SetLink(this)
                           .OnComplete([this] { isRunning = false; });
        return;
      }
      currentFloat = v;
      Show(GetText(v));
      return;
    }
    case Kind::Int: {
      RequireNumber(value, true);
      const int v = value.Get<int>();
      if (currentInt && *currentInt == v) return;
      if (currentInt) {
        isRunning = true;
        // The old count must stop before a new one starts, or both would write currentInt and the
        // text. Going from 10 to 15, currentInt passes through the steps between and ends at 15,
        // which the next poll finds unchanged.
        m_countTween.Kill();
        m_countTween = engine::tween::Value(*currentInt, v, 1.0f,
                                            [this](int step) {
                                              currentInt = step;
                                              Show(IntText(step));
                                            })
                           .SetLink(this)
                           .OnComplete([this] { isRunning = false; });
        return;
      }
      currentInt = v;
      Show(IntText(v));
      return;
    }
  }
}

void GlobalParameterText::Awake() { m_text = gameObject()->GetComponent<engine::Text>(); }

void GlobalParameterText::Start() { StartTask(GetCancellationTokenOnDestroy()).Forget(); }

engine::Task<void> GlobalParameterText::StartTask(engine::CancellationToken token) {
  // updateText throws while there is no AppData, so the first call comes after this wait.
  co_await WaitForStartup(token);
  updateText();
  while (true) {
    co_await engine::DelayUnscaled(1.0, token);
    // Without this check a poll during a count would find a value still short of its target, kill
    // the count and begin another.
    if (!isRunning) updateText();
  }
}

}  // namespace foundation
