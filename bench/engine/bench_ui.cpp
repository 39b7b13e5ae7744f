// The per-frame cost of a busy screen: 500 elements (rows of an image, a text and a button in layout
// groups inside a scroll view) laid out, hit-tested and turned into a draw list; and text measurement,
// which is cached so unchanged text costs a lookup.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// The cast holds because the object is created with a RectTransform as its transform; a plain
// GameObject::Create must not be used here.
RectTransform* Rect(const std::string& name, Transform* parent) {
  return static_cast<RectTransform*>(GameObject::Create<RectTransform>(name, parent)->transform());
}

// 125 rows of 4 elements: the row (a horizontal group), an icon, a label and a button = 500 elements.
void BuildScreen() {
  // Objects are created without naming an engine, so the caller must have an Engine alive before
  // this runs.
  auto* canvasGo = GameObject::Create<RectTransform>("Canvas");
  canvasGo->AddComponent<Canvas>();
  canvasGo->AddComponent<CanvasScaler>();
  auto* view = Rect("View", canvasGo->transform());
  view->Stretch();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->SetViewport(view);
  auto* content = Rect("Content", view);
  // Anchored across the view's top edge with the pivot at its own top, the content keeps that edge
  // in place and grows downwards as rows are added.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  auto* v = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->childControlWidth = v->childControlHeight = true;
  v->childForceExpandHeight = false;
  v->spacing = 4;
  // The fitter takes the height from the layout group: 125 rows of 48 plus 124 gaps of 4 make 6496
  // units before any padding, far taller than the 720 pixel screen, so most rows lie outside the
  // view.
  content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  scroll->SetContent(content);
  for (int i = 0; i < 125; ++i) {
    auto* row = Rect("Row", content);
    row->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 48;
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->childControlWidth = h->childControlHeight = true;
    h->spacing = 8;
    auto* icon = Rect("Icon", row);
    // Ten sprite names are shared by all rows; row 23, for example, uses item3.
    icon->gameObject()->AddComponent<Image>()->SetSprite(Sprite::Create("ItemIcon/item" + std::to_string(i % 10)));
    icon->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 48;
    auto* label = Rect("Label", row);
    // The row number makes each label a different string, so one cached measurement can't serve
    // them all.
    label->gameObject()->AddComponent<Text>()->SetText("Reward number " + std::to_string(i) + " — 報酬");
    // The icon asks for 48 and the button for 120; the label has the flexible width, to take up
    // what remains of the row.
    label->gameObject()->AddComponent<LayoutElement>()->flexibleWidth = 1;
    auto* button = Rect("Button", row);
    button->gameObject()->AddComponent<Image>();
    button->gameObject()->AddComponent<Button>();
    button->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 120;
  }
}

void BM_UiFrame500(benchmark::State& state) {
  Engine engine;
  Log::SetConsoleOutput(false);
  Screen::SetSize(1280, 720);
  BuildScreen();
  DrawList list;
  BuildDrawList(list);  // first layout and text measurement
  auto& events = EventSystem::Get();
  // The probe walks down the middle of the screen in steps of 7, from 100 to 604, then returns to
  // 100: 73 positions, all within the screen height, so the hit test doesn't repeat one point.
  float y = 100;
  for (auto _ : state) {
    // The event system and the draw list each lay the canvas out (input may change it in between).
    auto hit = events.Raycast({640, y});
    benchmark::DoNotOptimize(hit);
    BuildDrawList(list);
    benchmark::DoNotOptimize(list.commands.data());
    y = y > 600 ? 100 : y + 7;
  }
  // Read after the loop, so this is the size of the last frame's list, not a sum or a mean.
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_UiFrame500)->Unit(benchmark::kMicrosecond);

void BM_TextMeasureCached(benchmark::State& state) {
  Engine engine;
  Log::SetConsoleOutput(false);
  auto& fonts = Fonts::Get();
  // Font, size and string must match the call in the loop exactly, or the first timed pass would
  // include an uncached measurement.
  fonts.MeasureWidth("DejaVuSans", 20, "The quick brown fox — 素早い茶色の狐");
  for (auto _ : state)
    benchmark::DoNotOptimize(fonts.MeasureWidth("DejaVuSans", 20, "The quick brown fox — 素早い茶色の狐"));
}
BENCHMARK(BM_TextMeasureCached);

void BM_TextLayoutUnchanged(benchmark::State& state) {
  Engine engine;
  Log::SetConsoleOutput(false);
  auto* go = GameObject::Create<RectTransform>("Text");
  static_cast<RectTransform*>(go->transform())->SetSizeDelta({300, 200});
  auto* text = go->AddComponent<Text>();
  text->SetText("A paragraph that wraps over several lines in a box three hundred wide, 日本語も少し。");
  // The first layout is done here, untimed; the text and box then stay unchanged, so the loop
  // times repeated requests only.
  text->layout();
  for (auto _ : state) benchmark::DoNotOptimize(text->layout());
}
BENCHMARK(BM_TextLayoutUnchanged);

// Calls the static layout function directly, with no Text component to hold an earlier result. Its
// string is shorter than the one in BM_TextLayoutUnchanged and has no Japanese, so the two times
// are not a like-for-like pair.
void BM_TextLayoutFresh(benchmark::State& state) {
  Engine engine;
  Log::SetConsoleOutput(false);
  // Fetched before the loop so that any set-up on first use stays out of the timing.
  Fonts::Get();
  for (auto _ : state)
    benchmark::DoNotOptimize(Text::LayoutText("A paragraph that wraps over several lines in a box three hundred wide",
                                              "DejaVuSans", 14, false, true, Color::white(), 300, -1,
                                              TextAnchor::UpperLeft, 1, false));
}
BENCHMARK(BM_TextLayoutFresh);

}  // namespace

BENCHMARK_MAIN();
