// The text component's own layout: breaks measured with the component's font, pooled ruby objects.
#include <gtest/gtest.h>


#include "TestSupport.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/presentation/UITextProcessor.h"

namespace {

using foundation::UITextProcessor;

// Puts the processor beside a Text on a 400 x 200 rectangle. Expected widths are asked from the
// processor itself, so the tests do not depend on the metrics of one font.
class UITextProcessorTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto* go = engine::GameObject::Create<engine::RectTransform>("Message");
    rect = static_cast<engine::RectTransform*>(go->transform());
    rect->SetSizeDelta({400, 200});
    text = go->AddComponent<engine::Text>();
    text->SetFontSize(20);
    processor = go->AddComponent<UITextProcessor>();
  }
  float Width(const std::string& s) const { return processor->GetTextWidth(s); }
  // A pooled object that is not needed is switched off and stays in the pool, so the pool's size
  // can be larger than the number of readings shown. Handles without an object are skipped.
  std::vector<engine::GameObject*> ActiveRubies() const {
    std::vector<engine::GameObject*> out;
    for (auto& h : processor->RubyObjects())
      if (h.Get() && h.Get()->activeSelf()) out.push_back(h.Get());
    return out;
  }

  engine::RectTransform* rect = nullptr;
  engine::Text* text = nullptr;
  UITextProcessor* processor = nullptr;
};

TEST_F(UITextProcessorTest, BreaksAtTheMeasuredWidthAndDropsTheSpace) {
  // Room for one word but not for the word and the space.
  processor->m_rectWidth = Width("Hello") + Width(" ") / 2;
  processor->SetText("Hello Hello");
  EXPECT_EQ(text->text(), "Hello\nHello");
  // The processor has already put in the line breaks, so the Text must not wrap a second time.
  EXPECT_EQ(text->horizontalOverflow(), engine::HorizontalWrapMode::Overflow);

  // Tags pass through and take no width.
  processor->SetText("<color=red>Hello</color> Hello");
  EXPECT_EQ(text->text(), "<color=red>Hello</color>\nHello");
}

TEST_F(UITextProcessorTest, RubyIsPlacedAboveItsBaseAndItsObjectIsReused) {
  processor->SetText("｜漢字《かんじ》です");
  EXPECT_EQ(text->text(), "漢字です");
  auto rubies = ActiveRubies();
  ASSERT_EQ(rubies.size(), 1u);
  auto* rubyText = rubies[0]->GetComponent<engine::Text>();
  EXPECT_EQ(rubyText->text(), "かんじ");
  // Half of the 20 set on the message text.
  EXPECT_EQ(rubyText->fontSize(), 10);
  EXPECT_EQ(rubyText->alignment(), engine::TextAnchor::LowerCenter);
  auto* rubyRect = static_cast<engine::RectTransform*>(rubies[0]->transform());
  const engine::Rect r = rect->rect();
  // The reading's rectangle is as wide as its base, and the LowerCenter alignment then centres the
  // reading over it.
  EXPECT_NEAR(rubyRect->sizeDelta().x, Width("漢字"), 0.01f);
  // Its lower-left corner on the top-left of the first line.
  EXPECT_NEAR(rubyRect->localPosition().x, r.x, 0.01f);
  // The rectangle's y is its lower edge, so y plus height is the top of the first line.
  EXPECT_NEAR(rubyRect->localPosition().y, r.y + r.height, 0.01f);

  processor->SetText("｜明日《あした》");
  EXPECT_EQ(processor->RubyObjects().size(), 1u);  // the pooled object shows the new reading
  EXPECT_EQ(ActiveRubies()[0]->GetComponent<engine::Text>()->text(), "あした");

  processor->SetText("");
  EXPECT_EQ(text->text(), "");
  EXPECT_TRUE(ActiveRubies().empty());
}

// There is room for four full-width characters and あああ漢字 needs five. The base goes down whole
// instead of being split after 漢, because one reading belongs to both characters.
TEST_F(UITextProcessorTest, ABaseThatDoesNotFitMovesToTheNextLineWithItsReading) {
  processor->m_rectWidth = Width("ああああ") + 1;
  processor->SetText("あああ｜漢字《かんじ》");
  EXPECT_EQ(text->text(), "あああ\n漢字");
  auto rubies = ActiveRubies();
  ASSERT_EQ(rubies.size(), 1u);
  const engine::Rect r = rect->rect();
  EXPECT_NEAR(rubies[0]->transform()->localPosition().x, r.x, 0.01f);
  // One line height below the top edge, where the second line starts.
  EXPECT_NEAR(rubies[0]->transform()->localPosition().y, r.y + r.height - processor->GetLineHeight(), 0.01f);
}

TEST_F(UITextProcessorTest, ARectangleResizeLaysOutAgain) {
  rect->SetSizeDelta({Width("Hello Hello") + 10, 100});
  processor->SetText("Hello Hello");
  EXPECT_EQ(text->text(), "Hello Hello");
  // SetText is not called again: the new width alone must bring the new break, and it is expected
  // after one frame.
  rect->SetSizeDelta({Width("Hello") + Width(" ") / 2, 100});
  eng().Step(1.0 / 60);
  EXPECT_EQ(text->text(), "Hello\nHello");
}

}  // namespace
