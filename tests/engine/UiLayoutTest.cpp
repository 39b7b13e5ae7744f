/*
 * Builds small canvases in code, runs a layout and compares the resulting rectangles, text lines
 * and draw commands with numbers worked out by hand. Most tests start from a UiScene, whose
 * 1280x720 screen makes one canvas unit one pixel, so expected world rectangles count pixels from
 * the lower-left corner. Plain RectTransform setters are read back through WorldRect straight
 * away, while scalers, layout groups and fitters get an UpdateLayout call before their results are
 * read. Text is measured with real fonts, so those tests check bounds and relations between widths
 * instead of fixed widths.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::UiScene;

namespace {

// Compares within 0.01 because scaling and anchor fractions leave small float errors. A failure is
// reported at a line in this helper, so table-driven callers add SCOPED_TRACE to show which case
// broke.
void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.width, want.width, 0.01f);
  EXPECT_NEAR(got.height, want.height, 0.01f);
}

TEST(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectInItsParent) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect world;  // inside a 400x200 parent whose lower-left corner is at (100, 50)
  };
  // The pivot point lands at the anchor point plus the position, and the size is the anchor span
  // plus sizeDelta. For the upper-left case the anchor is (100, 250), the pivot goes to (110,
  // 245), and a pivot of (0, 1) puts the lower-left corner at (110, 225). For the stretched case
  // the size is 400 - 20 by 200 - 10.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 140, 40, 20}},
      {"upper-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -5}, {40, 20}, {110, 225, 40, 20}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},
      {"top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 220, 400, 30}},
      {"right half, pivot right", {0.5f, 0}, {1, 1}, {1, 0.5f}, {-10, 0}, {0, 0}, {290, 50, 200, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene ui;
    // The position places the parent's centre, so its lower-left corner is (300 - 200, 150 - 100)
    // = (100, 50), the origin the expected rectangles are built on.
    auto* parent = UiScene::Rect("Parent", ui.root(), {0, 0}, {0, 0}, {300, 150}, {400, 200});
    auto* child = UiScene::Rect("Child", parent, c.anchorMin, c.anchorMax);
    child->SetPivot(c.pivot);
    child->SetSizeDelta(c.sizeDelta);
    child->SetAnchoredPosition(c.position);
    ExpectRect(child->WorldRect(), c.world);
    // The parent growing carries stretched children with it and keeps the anchored position.
    parent->SetSizeDelta({800, 400});
    ui.canvas->UpdateLayout();
    EXPECT_EQ(child->anchoredPosition(), c.position);
  }
}

TEST(RectTransformTest, OffsetsAndSizeWithCurrentAnchorsAgreeWithSizeDelta) {
  UiScene ui;
  auto* parent = UiScene::Rect("Parent", ui.root(), {0, 0}, {0, 0}, {200, 100}, {400, 200});
  auto* child = UiScene::Rect("Child", parent, {0, 0}, {1, 1});
  // Offsets are measured from the anchor corners: the lower-left goes to (10, 20) and the
  // upper-right to (400 - 30, 200 - 40) = (370, 160), which leaves 360 by 140.
  child->SetOffsetMin({10, 20});
  child->SetOffsetMax({-30, -40});
  ExpectRect(child->WorldRect(), {10, 20, 360, 140});
  // The anchors stay stretched, so a width of 100 has to be stored as the difference from the 400
  // wide anchor span: sizeDelta.x = 100 - 400 = -300.
  child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_NEAR(child->rect().width, 100, 0.01f);
  EXPECT_NEAR(child->sizeDelta().x, -300, 0.01f);
}

TEST(CanvasTest, ScalesToTheReferenceResolutionAndFollowsTheSafeArea) {
  UiScene ui;
  auto* scaler = ui.canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1280, 720};
  // A match of 1 takes the scale from the height alone: 1440 / 720 = 2. The canvas then measures
  // 1280x720 units although the screen has 2560x1440 pixels.
  scaler->matchWidthOrHeight = 1;
  Screen::SetSize(2560, 1440);
  ui.canvas->UpdateLayout();
  EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), 2);
  EXPECT_EQ(ui.canvas->rectTransform()->size(), (Vector2{1280, 720}));

  // A panel anchored to the safe area's fractions of the screen covers exactly the safe area's pixels.
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 2560, 1440}));
  Screen::SetSafeArea({100, 40, 2360, 1400});
  Rect s = Screen::safeArea();
  // Anchors are fractions of the parent, so the safe area's pixel edges are divided by the screen
  // size. With no size or offset added, the panel is exactly the anchor span.
  auto* panel = UiScene::Rect("Safe", ui.root(), {s.xMin() / 2560, s.yMin() / 1440}, {s.xMax() / 2560, s.yMax() / 1440});
  ui.canvas->UpdateLayout();
  ExpectRect(panel->WorldRect(), s);
  // A square button in its upper-right corner stays inside it, in reference units scaled to pixels.
  auto* button = UiScene::Rect("Corner", panel, {1, 1}, {1, 1}, {-50, -50}, {100, 100});
  // The safe area's upper-right corner is (100 + 2360, 40 + 1400) = (2460, 1440). The button's 100
  // units become 200 pixels, and its centre sits 50 units in from both edges, so it touches the
  // corner without crossing it.
  ExpectRect(button->WorldRect(), {2460 - 200, 1440 - 200, 200, 200});
}

// A stage builds its screen's canvas under the stage's root: the canvas covers the screen all the same, and
// it goes when the stage goes (it used to leave for the scene root and outlive its stage).
TEST(CanvasTest, ACanvasUnderAMovedParentCoversTheScreenAndGoesWithIt) {
  UiScene ui;
  auto* stage = GameObject::Create("Stage");
  // The offset and the scale of 2 would show up in the canvas's world position and lossyScale if
  // it simply inherited them. The canvas must end up centred on the screen at (640, 360) with
  // scale 1 while keeping its parent.
  stage->transform()->SetLocalPosition({300, -40, 5});
  stage->transform()->SetLocalScale({2, 2, 1});
  auto* go = GameObject::Create<RectTransform>("StageCanvas", stage->transform());
  auto* canvas = go->AddComponent<Canvas>();
  canvas->UpdateLayout();
  EXPECT_EQ(go->transform()->parent(), stage->transform());
  EXPECT_EQ(go->transform()->position(), (Vector3{640, 360, 0}));
  EXPECT_EQ(go->transform()->lossyScale(), (Vector3{1, 1, 1}));
  ExpectRect(canvas->rectTransform()->rect(), ui.canvas->rectTransform()->rect());
  // The handle can still be asked about the object after it is destroyed, which the raw pointer
  // cannot. It is read after a full frame, so the test does not depend on when within that frame
  // the destruction happens.
  const Handle<GameObject> kept(go);
  Destroy(stage);
  ui.engine.Step(1.0 / 60);
  EXPECT_FALSE(kept);
}

TEST(LayoutGroupTest, PlacesChildrenInRowsColumnsAndGrids) {
  UiScene ui;
  auto* column = UiScene::Rect("Column", ui.root(), {0, 0}, {0, 0}, {100, 200}, {200, 400});  // x 0..200, y 0..400
  auto* v = column->gameObject()->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: rows start at x 10, are 200 - 10 - 10 = 180 wide, and
  // the first one begins 20 below the top.
  v->padding = {10, 10, 20, 0};
  v->spacing = 5;
  // The group overrides the rows' own width of 10, but their heights are not controlled and must
  // come through as 30 and 40.
  v->childControlWidth = true;
  v->childForceExpandHeight = false;
  const float heights[] = {30, 50, 40};
  RectTransform* kids[3];
  for (int i = 0; i < 3; ++i) kids[i] = UiScene::Rect("Row", column, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {10, heights[i]});
  kids[1]->gameObject()->SetActive(false);  // inactive children take no slot
  auto* fitter = column->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  ui.canvas->UpdateLayout();
  EXPECT_NEAR(column->size().y, 20 + 30 + 5 + 40, 0.01f);
  // The fitter shrinks the column from 400 to 95 around its pivot, which moves the top edge, so
  // the top is read back and not assumed. Here it is 200 + 47.5 = 247.5.
  float top = column->WorldRect().yMax();
  ExpectRect(kids[0]->WorldRect(), {10, top - 20 - 30, 180, 30});
  ExpectRect(kids[2]->WorldRect(), {10, top - 20 - 30 - 5 - 40, 180, 40});

  auto* row = UiScene::Rect("Row", ui.root(), {0, 0}, {0, 0}, {150, 25}, {300, 50});
  auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 10;
  // With both axes controlled the cells' own 10x10 is replaced: each gets (300 - 10) / 2 = 145 of
  // the width and the full height of 50, so the second starts at 145 + 10 = 155.
  h->childControlWidth = h->childControlHeight = true;
  for (int i = 0; i < 2; ++i) UiScene::Rect("Cell", row, {0, 0}, {0, 0}, {}, {10, 10});
  ui.canvas->UpdateLayout();
  ExpectRect(static_cast<RectTransform*>(row->GetChild(0))->WorldRect(), {0, 0, 145, 50});
  ExpectRect(static_cast<RectTransform*>(row->GetChild(1))->WorldRect(), {155, 0, 145, 50});

  auto* grid = UiScene::Rect("Grid", ui.root(), {0, 1}, {0, 1}, {100, -100}, {200, 200});  // x 0..200, top at 720
  auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
  // Three cells and two gaps take 3 * 60 + 2 * 10 = 200, exactly the grid's width, so this also
  // checks that an exact fit does not wrap early.
  g->cellSize = {60, 40};
  g->spacing = {10, 5};
  for (int i = 0; i < 5; ++i) UiScene::Rect("Item", grid, {0, 0}, {0, 0});
  ui.canvas->UpdateLayout();
  // Three columns fit in 200; the fifth item starts the second row.
  ExpectRect(static_cast<RectTransform*>(grid->GetChild(2))->WorldRect(), {140, 680, 60, 40});
  // Index 4 is column 1 of row 1: x = 60 + 10 = 70, and y = 720 - 40 - 5 - 40 = 635.
  ExpectRect(static_cast<RectTransform*>(grid->GetChild(4))->WorldRect(), {70, 635, 60, 40});
  // Axis 1 is the vertical one: two rows and one gap give 2 * 40 + 5 = 85.
  EXPECT_NEAR(Layout::PreferredSize(grid, 1), 85, 0.01f);
}

TEST(TextTest, WrapsToTheRectangleWidthWithTheRealFont) {
  UiScene ui;
  auto* rt = UiScene::Rect("Text", ui.root(), {0, 0}, {0, 0}, {}, {200, 300});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->SetFontSize(20);
  struct Case {
    const char* text;
    // A lower bound, since the exact number of lines depends on the font's glyph widths.
    int minLines;
  };
  const Case cases[] = {
      {"The quick brown fox jumps over the lazy dog and runs far away", 3},
      {"長い日本語の文章は単語の区切りがなくても文字の間で折り返されます", 3},
      {"Supercalifragilisticexpialidociouslyunbreakablewordthatislong", 2},
      {"short", 1},
      {"two\nlines", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    text->SetText(c.text);
    auto layout = text->layout();
    EXPECT_GE(static_cast<int>(layout->lines.size()), c.minLines);
    for (auto& line : layout->lines) EXPECT_LE(line.width, 200.01f) << line.Plain();
    // Nothing is lost by wrapping except the spaces it breaks at.
    std::string joined;
    for (auto& line : layout->lines) joined += line.Plain();
    std::string expected;
    // Comparing single bytes is fine for the Japanese case: in UTF-8 the bytes of a multi-byte
    // character are never equal to a space or a newline.
    for (char ch : std::string(c.text))
      if (ch != ' ' && ch != '\n') expected += ch;
    // Only spaces are removed here, so a newline left inside a laid-out line would make the
    // comparison fail.
    std::erase(joined, ' ');
    EXPECT_EQ(joined, expected);
  }
  // Real glyph widths: a wide letter measures wider than a narrow one, and Japanese is not zero width.
  EXPECT_GT(text->GetPreferredWidth("WWWW"), text->GetPreferredWidth("iiii"));
  EXPECT_GT(text->GetPreferredWidth("名前"), 20.0f);
  // Tags cost no width and colour their run.
  EXPECT_FLOAT_EQ(text->GetPreferredWidth("<color=#ff0000>red</color>"), text->GetPreferredWidth("red"));
  text->SetText("a <color=#ff0000>red</color> b");
  auto layout = text->layout();
  ASSERT_EQ(layout->lines.size(), 1u);
  // The runs are the text before the tag, the coloured word and the text after it. The assert
  // stops the test before runs[1] is indexed if the split differs.
  ASSERT_EQ(layout->lines[0].runs.size(), 3u);
  EXPECT_EQ(layout->lines[0].runs[1].color, Color::red());
}

// One face serves every size of a font file: texts measured with sizes taken in turn measure as in an
// engine that only ever asked for their own size, and the line metrics follow the size asked for.
TEST(TextTest, SizesSharingAFontMeasureAsEachAlone) {
  struct Case {
    const char* text;
    int size;
  };
  const Case cases[] = {{"Hello 日本", 12}, {"Hello 日本 again", 30}, {"WWii", 12}, {"名前の長さ", 18}, {"WWii x", 30}};
  std::vector<float> alone;
  for (const Case& c : cases) {
    // A new engine for each case keeps sizes measured earlier from influencing the reference
    // width.
    Engine e;
    alone.push_back(Fonts::Get().MeasureWidth("", c.size, c.text));
  }
  Engine e;
  Fonts& fonts = Fonts::Get();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    // Exact equality is intended: the same text and size must give the same float. The sizes go
    // 12, 30, 12, 18, 30, so 12 and 30 are both revisited after other sizes, and the LineHeight
    // calls below switch size between measurements too.
    EXPECT_EQ(fonts.MeasureWidth("", cases[i].size, cases[i].text), alone[i]);
    EXPECT_GT(fonts.LineHeight("", 30), fonts.LineHeight("", 12));
    EXPECT_GT(fonts.Ascent("", 12), 0.0f);
  }
  EXPECT_GT(alone[1], alone[0] * 2);  // the larger size does measure larger
}

TEST(TextTest, UnchangedTextIsNotLaidOutAgain) {
  UiScene ui;
  auto* rt = UiScene::Rect("Text", ui.root(), {0, 0}, {0, 0}, {}, {200, 40});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->SetText("cached");
  DrawList list;
  BuildDrawList(list);
  // The count after the first build is the baseline, so the test does not care how many layouts
  // that build needed. Five unchanged builds must add none, and the new text exactly one.
  int builds = text->layoutBuilds();
  for (int i = 0; i < 5; ++i) BuildDrawList(list);
  EXPECT_EQ(text->layoutBuilds(), builds);
  text->SetText("changed");
  BuildDrawList(list);
  EXPECT_EQ(text->layoutBuilds(), builds + 1);
}

TEST(DrawListTest, ASmallCanvasDrawsInTreeOrderWithGroupAlpha) {
  UiScene ui;
  auto* back = UiScene::Rect("Back", ui.root(), {0, 0}, {1, 1});
  back->gameObject()->AddComponent<Image>()->SetColor(Color::blue());
  auto* panel = UiScene::Rect("Panel", ui.root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  auto* img = panel->gameObject()->AddComponent<Image>();
  img->SetSprite(Sprite::Create("UI/panel"));
  img->SetColor(Color(1, 1, 1, 0.8f));
  // The group's alpha multiplies into the panel and its child label: 0.8 * 0.5 = 0.4 for the image
  // and 1 * 0.5 = 0.5 for the text.
  panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  auto* label = UiScene::Rect("Label", panel, {0, 0}, {1, 1});
  label->gameObject()->AddComponent<Text>()->SetText("Hello");
  auto* hidden = UiScene::Rect("Hidden", ui.root(), {0, 0}, {1, 1});
  hidden->gameObject()->AddComponent<Image>();
  hidden->gameObject()->SetActive(false);
  auto* gauge = UiScene::Rect("Gauge", ui.root(), {0, 0}, {0, 0}, {50, 10}, {100, 20});
  auto* fill = gauge->gameObject()->AddComponent<Image>();
  fill->SetType(Image::Type::Filled);
  fill->SetFillAmount(0.25f);

  DrawList list;
  BuildDrawList(list);
  // Back, Panel, Label and Gauge give one command each; the inactive Hidden gives none. An image
  // without a sprite becomes a Quad, one with a sprite a Sprite.
  ASSERT_EQ(list.commands.size(), 4u);
  EXPECT_EQ(list.commands[0].source->name(), "Back");
  EXPECT_EQ(list.commands[0].kind, DrawCommand::Kind::Quad);
  ExpectRect(list.commands[0].Bounds(), {0, 0, 1280, 720});
  EXPECT_EQ(list.commands[1].source->name(), "Panel");
  EXPECT_EQ(list.commands[1].kind, DrawCommand::Kind::Sprite);
  EXPECT_NEAR(list.commands[1].color.a, 0.4f, 1e-5f);
  ExpectRect(list.commands[1].Bounds(), {540, 310, 200, 100});
  EXPECT_EQ(list.commands[2].kind, DrawCommand::Kind::Text);
  EXPECT_NEAR(list.commands[2].color.a, 0.5f, 1e-5f);
  EXPECT_EQ(list.commands[3].source->name(), "Gauge");
  // A quarter fill shortens the quad itself: 100 * 0.25 = 25 wide, kept at the left edge.
  ExpectRect(list.commands[3].Bounds(), {0, 0, 25, 20});
}

}  // namespace
