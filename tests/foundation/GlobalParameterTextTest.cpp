// Value texts bound to app-data members: first display, counting to a new value, categories, formats.
#include <gtest/gtest.h>

#include "AppStateFixture.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/GlobalParameterText.h"
#include "foundation/core/CompositeFormat.h"

namespace {

using foundation::FormatComposite;
using foundation::GlobalParameterText;

// Patterns round and pad: 42.26 with "0.0" becomes 42.3, and 7 with "D3" becomes 007. Doubled
// braces stand for one literal brace, so "{{{0}}}" reads as an opening brace, the value and a
// closing brace.
TEST(CompositeFormatTest, FormatsInTheInvariantForm) {
  struct Case {
    const char* format;
    foundation::FormatArg value;
    const char* expected;
  } cases[] = {
      {"{0}", std::int64_t{12345}, "12345"},
      {"{0:F1}", 3.14159, "3.1"},
      {"{0:F0}", 2.0, "2"},
      {"{0:N0}", std::int64_t{1234567}, "1,234,567"},
      {"{0:N2}", -1234.5, "-1,234.50"},
      {"{0:D3}", std::int64_t{7}, "007"},
      {"{0:00}", std::int64_t{5}, "05"},
      {"{0:0.0}%", 42.26, "42.3%"},
      {"{0:#,0}", std::int64_t{999999}, "999,999"},
      {"x{0}y", std::string("mid"), "xmidy"},
      {"{{{0}}}", std::int64_t{1}, "{1}"},
      {"{0:F1}", std::string("text"), "text"},  // a text ignores a number pattern
      {"{0:Q9}", 1.5, "1.5"},                    // an unknown pattern shows the plain value
      {"{0", std::int64_t{1}, "{0"},             // an unclosed brace stays as written
  };
  for (const auto& c : cases) EXPECT_EQ(FormatComposite(c.format, c.value), c.expected) << c.format;
}

class GlobalParameterTextTest : public test::AppStateTest {
 protected:
  // App() is called only so that the app data exists before the text component does. The fields
  // are filled after AddComponent, so no frame may run before this returns. The member "text"
  // follows the newest object; a second call redirects it.
  GlobalParameterText* MakeText(std::string key, GlobalParameterText::Kind kind, std::string format = "",
                                std::string category = "") {
    App();
    auto* go = engine::GameObject::Create<engine::RectTransform>("Value");
    text = go->AddComponent<engine::Text>();
    auto* gpt = go->AddComponent<GlobalParameterText>();
    gpt->m_key = std::move(key);
    gpt->m_type = kind;
    gpt->m_format = std::move(format);
    gpt->m_category = std::move(category);
    return gpt;
  }
  // Steps frames of 0.1 s and records every text shown.
  std::vector<std::string> Run(double seconds) {
    std::vector<std::string> shown;
    // The small tolerance keeps rounding in the summed 0.1 steps from adding a frame at the end.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      StepSeconds(0.1, 0.1);
      // Only a text that differs from the last recorded one is added, so the size of the list
      // counts changes and not frames.
      if (shown.empty() || shown.back() != text->text()) shown.push_back(text->text());
    }
    return shown;
  }
  engine::Text* text = nullptr;
};

TEST_F(GlobalParameterTextTest, CoinCountsDownWithGrouping) {
  App().SetResourceCount(12345);
  MakeText("resourceCount", GlobalParameterText::Kind::Int, "", "Coin");
  eng().Step(0.1);
  EXPECT_EQ(text->text(), "12,345");
  // Both ends lie between 12,000 and 12,999, so each value on the way must have six characters and
  // begin with "12,". An ungrouped step such as 12200 would have only five.
  App().SetResourceCount(12000);
  auto shown = Run(2.5);
  ASSERT_GE(shown.size(), 3u);  // the old value, steps between, the new value
  EXPECT_EQ(shown.back(), "12,000");
  for (const auto& s : shown) EXPECT_EQ(s.size(), 6u) << s;  // every step grouped: "12,xyz"
  for (const auto& s : shown) EXPECT_EQ(s.substr(0, 3), "12,") << s;
}

TEST_F(GlobalParameterTextTest, KindsCategoriesAndFormats) {
  // With a category the category's own rule shapes the number, so 150 becomes "99+"; without one
  // the format does. An empty string gives an empty text, not the bare brackets "[]".
  struct Case {
    const char* key;
    GlobalParameterText::Kind kind;
    const char* format;
    const char* category;
    std::function<void(foundation::AppData&)> set;
    const char* expected;
  } cases[] = {
      {"resourceCount", GlobalParameterText::Kind::Int, "", "Heart", [](auto& a) { a.SetResourceCount(150); }, "99+"},
      {"resourceCount", GlobalParameterText::Kind::Int, "{0} pcs", "", [](auto& a) { a.SetResourceCount(3); }, "3 pcs"},
      {"PuzzleDifficulty", GlobalParameterText::Kind::Float, "{0:F1}", "", [](auto& a) { a.SetPuzzleDifficulty(2.46f); }, "2.5"},
      {"FieldName", GlobalParameterText::Kind::String, "[{0}]", "", [](auto& a) { a.SetFieldName("Town"); }, "[Town]"},
      {"FieldName", GlobalParameterText::Kind::String, "[{0}]", "", [](auto& a) { a.SetFieldName(""); }, ""},
  };
  for (const auto& c : cases) {
    // The value is set before the component is made, so the first update shows it directly with no
    // count from an older value.
    c.set(App());
    auto* gpt = MakeText(c.key, c.kind, c.format, c.category);
    // A marker text, so that the case expecting an empty text cannot pass just because nothing was
    // written.
    text->SetText("unset");
    eng().Step(0.1);
    EXPECT_EQ(text->text(), c.expected) << c.key << " " << c.format;
    engine::Destroy(gpt->gameObject());
    eng().Step(0.1);
  }
}

TEST_F(GlobalParameterTextTest, ReadsOnceASecondAndNotDuringACount) {
  App().SetResourceCount(10);
  MakeText("resourceCount", GlobalParameterText::Kind::Int);
  eng().Step(0.1);
  EXPECT_EQ(text->text(), "10");
  App().SetResourceCount(20);
  // Only 0.5 s after the first read, so the next one is not due. The 0.6 s below brings the total
  // past one second.
  StepSeconds(0.5, 0.1);
  EXPECT_EQ(text->text(), "10");  // not read yet
  StepSeconds(0.6, 0.1);          // read: a count from 10 to 20 starts
  App().SetResourceCount(30);     // comes during the count
  StepSeconds(0.5, 0.1);
  // A running count keeps the target it started with. Anything above 20 here would mean that the
  // 30 had been picked up midway.
  EXPECT_LE(std::stoi(text->text()), 20);
  // Long enough for the rest of the first count, the next read and the count from 20 to 30.
  StepSeconds(3, 0.1);
  EXPECT_EQ(text->text(), "30");  // shown by an update after the count
}

TEST_F(GlobalParameterTextTest, UnknownKeyNeverUpdates) {
  auto* gpt = MakeText("NoSuchMember", GlobalParameterText::Kind::Int);
  text->SetText("as built");
  // Several read intervals pass, so the built text survives repeated updates and not just the
  // first one.
  StepSeconds(3, 0.1);
  EXPECT_EQ(text->text(), "as built");
  EXPECT_EQ(gpt->TargetMember(), nullptr);
}

TEST_F(GlobalParameterTextTest, AValueOfTheWrongKindFailsTheUpdate) {
  App().SetFieldName("Town");
  auto* gpt = MakeText("FieldName", GlobalParameterText::Kind::Int);
  // updateText is called directly, without an engine step, so the exception arrives in the test
  // itself.
  EXPECT_ANY_THROW(gpt->updateText());
}

}  // namespace
