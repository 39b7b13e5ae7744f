/*
 * Checks the progress bar's fill and percentage text and the running icon's show counting inside a
 * dialog scene. The bar tests put a new ProgressBar over one shared image and text for each table
 * row and compare the text after each call. The icon tests let one frame pass first, so that the
 * icon has started and hidden itself, then move scene time on between Show and Hide, because
 * hiding takes effect only after a delay.
 */
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/ProgressBar.h"
#include "ui/dialogs/RunningIcon.h"

namespace {

using namespace engine;
using ui::ProgressBar;

struct Bar {
  Image* image;
  Text* text;
};
Bar MakeBar(uitest::DialogScene& s) {
  auto* rt = ui::DialogBuilder::NewRect("Bar", s.canvas->transform(), {0, 0}, {1, 0}, {}, {0, 20});
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->SetType(Image::Type::Filled);
  auto* t = ui::DialogBuilder::AddText(rt, "", 14);
  return {img, t};
}

TEST(ProgressBar, TextsOverWeightedSectionsAndChildSteps) {
  uitest::DialogScene s;
  auto bar = MakeBar(s);
  // A step is an operation and the text shown after it.
  struct Step {
    char op;  // 'N' Next(arg), 'C' SetChildSection(arg), 'R' Report(arg / 100)
    int arg;
    const char* shown;
  };
  struct Case {
    std::vector<float> sections;
    std::vector<Step> steps;
  };
  // Sections are weights over their sum: {1, 1, 2} ends at 1/4, 2/4 and 4/4. Two child steps halve
  // the first 50%, so Report(0.5) gives 12.5%; once they are used up, the same Report covers a
  // whole section again, 50 + 25 = 75%. After the last section a Report stays at 100%.
  const Case cases[] = {
      {{1, 1, 2}, {{'N', 0, "25.0%"}, {'N', 0, "50.0%"}, {'N', 0, "100.0%"}}},
      {{1, 1}, {{'C', 2, "0.0%"}, {'R', 50, "12.5%"}, {'N', 1, "25.0%"}, {'R', 50, "37.5%"}, {'N', 2, "50.0%"},
                {'R', 50, "75.0%"}}},
      {{1, 3}, {{'R', 50, "12.5%"}, {'N', 2, "100.0%"}, {'R', 50, "100.0%"}}},
  };
  for (const Case& c : cases) {
    // Construction has to write the start text, since the text still holds the previous row's last
    // value.
    ProgressBar p(bar.image, bar.text, c.sections);
    EXPECT_EQ(bar.text->text(), "0.0%");
    for (const Step& st : c.steps) {
      if (st.op == 'N') p.Next(st.arg);
      if (st.op == 'C') p.SetChildSection(st.arg);
      if (st.op == 'R') p.Report(static_cast<float>(st.arg) / 100.0f);
      EXPECT_EQ(bar.text->text(), st.shown) << st.op << st.arg;
    }
  }
  ProgressBar equal(bar.image, nullptr, 4);
  equal.Next();
  EXPECT_NEAR(bar.image->fillAmount(), 0.25f, 1e-6);
}

TEST(ProgressBar, NoUsableSectionIsRefusedWithALogAndNeverDividesByZero) {
  uitest::DialogScene s;
  auto bar = MakeBar(s);
  Log::ResetCounts();
  ProgressBar none(bar.image, bar.text, 0);
  // Weights that add up to zero act as one whole section: half of it is 50%, one Next completes it
  // and a second Next throws.
  ProgressBar zeros(bar.image, bar.text, std::vector<float>{0, 0});
  EXPECT_EQ(Log::CountOf(LogLevel::Error), 2);
  zeros.Report(0.5f);
  EXPECT_EQ(bar.text->text(), "50.0%");
  zeros.Next();
  EXPECT_EQ(bar.text->text(), "100.0%");
  EXPECT_THROW(zeros.Next(), std::out_of_range);
}

TEST(RunningIcon, CountsOverlappingShowsAndLingersAfterTheLastHide) {
  uitest::DialogScene s;
  auto* go = GameObject::Create<RectTransform>("RunningIcon", s.canvas->transform());
  auto* icon = go->AddComponent<ui::RunningIcon>();
  s.Frames(1);
  EXPECT_FALSE(go->activeSelf()) << "hidden when it first runs";

  icon->Show();
  icon->Show();
  icon->Hide();
  s.Seconds(1.0);
  EXPECT_TRUE(go->activeSelf());
  icon->Hide();
  s.Seconds(0.3);
  EXPECT_TRUE(go->activeSelf()) << "lingers";
  icon->Show();  // back within 0.5 s: never disappears
  s.Seconds(1.0);
  EXPECT_TRUE(go->activeSelf());
  icon->Hide();
  s.Seconds(0.6);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_FALSE(icon->IsSpinning());

  Log::ResetCounts();
  icon->Hide();  // unmatched: refused, the count stays at zero
  EXPECT_EQ(icon->showCount(), 0);
  EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1);
  // Had the unmatched Hide taken the count to -1, this Show would only bring it back to zero.
  icon->Show();
  EXPECT_TRUE(go->activeSelf());
}

TEST(RunningIcon, IsTheNetworkManagersBusyIndicator) {
  uitest::DialogScene s;
  EXPECT_EQ(s.engine.GetService<net::IRunningIndicator>(), nullptr);
  auto* go = GameObject::Create<RectTransform>("RunningIcon", s.canvas->transform());
  auto* icon = go->AddComponent<ui::RunningIcon>();
  s.Frames(1);
  auto* indicator = s.engine.GetService<net::IRunningIndicator>();
  ASSERT_NE(indicator, nullptr);
  indicator->Show();
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(icon->showCount(), 1);
  indicator->Hide();
  s.Seconds(0.6);
  EXPECT_FALSE(go->activeSelf());
  Destroy(go);
  s.Frames(1);
  // The pointer is used after the icon is destroyed, so the registered indicator has to outlive
  // it.
  indicator->Show();  // no icon left: nothing to show, nothing fails
  indicator->Hide();
}

}  // namespace
