// The developer tools: the log provider and the in-game console, the DEBUG button and panel, the frame-rate
// and memory indicators, the in-app browser bridge and the user report button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <atomic>
#include <thread>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/SocialLogin.h"
#include "engine/Files.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/dev/DebugButton.h"
#include "ui/operator/UIOperator.h"
#include "services/dev/DebugLogProvider.h"
#include "services/dev/FramerateIndicator.h"
#include "services/dev/UIConsole.h"
#include "services/dev/WebBrowser.h"
#include "ui/dialogs/DialogBuilder.h"

namespace servicestest {
namespace {

using services::DebugLogProvider;
using services::LogType;
using services::UIConsole;

// The log provider is one instance for the whole process, so each test starts by emptying it. The
// engine is a member, which gives every test its own scene.
class DevToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    DebugLogProvider::Instance().Clear();
    // Without a wrapper list of its own, a test would inherit the one that the stripping test
    // sets.
    DebugLogProvider::Instance().Wrappers(std::nullopt);
  }
  void TearDown() override {
    // The scene is taken down first, so that anything its objects log on the way out still stays
    // off the terminal.
    e.DestroyAll();
    engine::Log::SetConsoleOutput(true);
  }
  // The texts of the console's shown rows, in order.
  static std::vector<std::string> Shown(UIConsole& console) {
    std::vector<std::string> out;
    // The pool also keeps rows that are not in use. A null or inactive row is skipped, so the
    // result holds only what a player would see.
    for (auto& row : console.m_entryPool)
      if (row && row->gameObject()->activeSelf()) out.push_back(row->m_text->text());
    return out;
  }
  engine::Engine e;
};

TEST_F(DevToolsTest, TheConsoleShowsTheLatestHundredOfHundredAndFiftyMessagesInOrder) {
  auto* console = engine::GameObject::Create("Console")->AddComponent<UIConsole>();
  // One frame runs before the messages are logged, so the console is up by then. The same step
  // opens the other console test.
  e.Step(1.0 / 60);
  for (int i = 1; i <= 150; ++i) engine::Log::Info("message {}", i);
  e.Step(1.0 / 60);
  const auto shown = Shown(*console);
  ASSERT_EQ(shown.size(), 100u);
  // With 150 messages and 100 rows, the oldest 50 fall out, so the first one shown is number 51.
  EXPECT_EQ(shown.front(), "message 51");
  EXPECT_EQ(shown.back(), "message 150");
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], "message " + std::to_string(51 + i));
  EXPECT_EQ(console->m_entryPool.size(), 100u) << "rows are reused, not made anew";

  // Ten messages in one frame: one refill.
  const int refills = console->RefillCount();
  for (int i = 0; i < 10; ++i) engine::Log::Warn("burst {}", i);
  e.Step(1.0 / 60);
  // New messages only mark the rows as out of date, and the refill happens once in the next frame:
  // ten warnings raise the count by one. The frame after that has nothing new and leaves the count
  // alone.
  EXPECT_EQ(console->RefillCount(), refills + 1);
  e.Step(1.0 / 60);
  EXPECT_EQ(console->RefillCount(), refills + 1);

  console->Clear();
  EXPECT_EQ(Shown(*console).size(), 100u) << "until the next frame";
  // Clearing also waits for the frame to reach the rows, which is why all 100 were still active
  // just before this step.
  e.Step(1.0 / 60);
  EXPECT_TRUE(Shown(*console).empty());
}

TEST_F(DevToolsTest, ARowShowsFiveLinesAtMostAndAWarningOnlyItsMessage) {
  auto* console = engine::GameObject::Create("Console")->AddComponent<UIConsole>();
  e.Step(1.0 / 60);
  auto& provider = DebugLogProvider::Instance();
  provider.HandleLog("failed\nsecond", "at a\nat b\nat c\nat d\nat e\nat f", LogType::Error);
  provider.HandleLog("careful", "at a\nat b", LogType::Warning);
  e.Step(1.0 / 60);
  const auto shown = Shown(*console);
  ASSERT_EQ(shown.size(), 2u);
  // The message and its trace share the five lines: two from the message and three from the trace.
  // The fifth keeps its line break because the cut falls just after it, and "at d" onwards is
  // dropped.
  EXPECT_EQ(shown[0], "failed\nsecond\nat a\nat b\nat c\n");
  // The warning was logged with a trace of two lines, yet neither shows, although there was room
  // for both.
  EXPECT_EQ(shown[1], "careful");
  EXPECT_EQ(console->m_entryPool[0]->m_icon->color(), console->m_errorIcon);
  EXPECT_EQ(console->m_entryPool[1]->m_icon->color(), console->m_warnIcon);
  // The cut comes just after the given number of line breaks. "a\nb\nc" at 2 therefore gives
  // "a\nb\n" with its last break, while a text with fewer breaks than the limit comes back whole.
  // A limit of 0 gives an empty text.
  struct Case {
    std::string text;
    int lines;
    std::string head;
  } cases[] = {{"one line", 5, "one line"}, {"a\nb", 5, "a\nb"}, {"a\nb\nc", 2, "a\nb\n"}, {"a\n", 1, "a\n"},
               {"a\nb", 0, ""}};
  for (const auto& c : cases) EXPECT_EQ(UIConsole::HeadLines(c.text, c.lines), c.head) << c.text;
}

TEST_F(DevToolsTest, TheProviderStripsWrapperLinesAndCountsTimeFromTheClear) {
  using S = std::vector<std::string>;
  // Both wrapper lines at the top go, not just the first, so the trace begins at the game's own
  // call.
  EXPECT_EQ(DebugLogProvider::StripStackTrace("Wrap.Log()\nWrap.Log2()\nGame.Run()", S{"Wrap."}), "Game.Run()");
  // A trace made up of wrapper lines alone is not stripped down to nothing: its last line stays.
  EXPECT_EQ(DebugLogProvider::StripStackTrace("Wrap.Log()", S{"Wrap."}), "Wrap.Log()");
  // The order of the list doesn't matter. "B" is not the top line until "A" has gone, so a single
  // pass through the list would leave "B\nC".
  EXPECT_EQ(DebugLogProvider::StripStackTrace("A\nB\nC", S{"B", "A"}), "C") << "passes go on while they drop lines";
  auto& provider = DebugLogProvider::Instance();
  provider.Wrappers(S{"Wrap."});
  provider.HandleLog("m", "Wrap.Log()\nGame.Run()\n", LogType::Error);
  auto entries = provider.GetLogEntries();
  ASSERT_EQ(entries.size(), 1u);
  // The trailing line break of the trace survives the stripping.
  EXPECT_EQ(entries[0].m_stackTrace, "Game.Run()\n");
  provider.Clear();
  provider.HandleLog("after", "", LogType::Log);
  entries = provider.GetLogEntries();
  ASSERT_EQ(entries.size(), 1u);
  // The lower bound matters as well: a time taken against a start later than the entry would be
  // negative.
  EXPECT_GE(entries[0].m_timestamp, 0.0f);
  EXPECT_LT(entries[0].m_timestamp, 1.0f) << "counted from the clear";
}

// A reader on the main thread takes a copy while another thread appends.
TEST_F(DevToolsTest, EntriesAreReadSafelyWhileAnotherThreadLogs) {
  // The writer appends 2000 entries while this thread keeps asking for the list. Nothing is
  // cleared meanwhile, so each copy must be at least as long as the one before.
  auto& provider = DebugLogProvider::Instance();
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) provider.HandleLog("from a thread", "", LogType::Log);
    done = true;
  });
  std::size_t last = 0;
  // The writer may finish before the first look, in which case this loop never runs. The count
  // after the join is therefore the check that always takes place.
  while (!done) {
    const auto entries = provider.GetLogEntries();
    EXPECT_GE(entries.size(), last);
    last = entries.size();
    for (const auto& entry : entries) ASSERT_EQ(entry.m_log, "from a thread");
  }
  // Joining comes before the count, so that all 2000 appends are sure to have happened.
  writer.join();
  EXPECT_EQ(provider.Count(), 2000u);
}

TEST_F(DevToolsTest, TheOperatorPanelHidesTheDebugButtonForItsLifetime) {
  auto* canvas = engine::GameObject::Create("DevCanvas");
  auto* devCanvas = canvas->AddComponent<engine::Canvas>();
  // The template has to be registered before the panel is instantiated by its name.
  ui::RegisterOperatorTemplate();
  e.Instantiate("UI/UIOperator", canvas->transform());
  auto* op = ui::UIOperator::Instance();
  ASSERT_NE(op, nullptr);
  // The test compares against this count, so it doesn't depend on how many controls the panel
  // brings itself.
  const std::size_t before = op->ControlCount();
  auto* buttonObject = ui::DialogBuilder::AddButton(canvas->transform(), "DEBUG", "DEBUG");
  auto* debug = buttonObject->gameObject()->AddComponent<services::DebugButton>();
  // The button adds its control to the operator panel by the end of this frame, so the panel has
  // to exist before it.
  e.Step(1.0 / 60);
  ASSERT_EQ(op->ControlCount(), before + 1);
  engine::Button* hide = nullptr;
  // The entry is found by its title and the button is then looked up below it, so the position of
  // the control in the list doesn't matter.
  for (auto* entry : op->m_content->gameObject()->GetComponentsInChildren<ui::UIOperatorEntry>())
    if (entry->Title() == "DEBUG ボタンを非表示") hide = entry->gameObject()->GetComponentInChildren<engine::Button>();
  ASSERT_NE(hide, nullptr);
  // The panel is opened first, since otherwise the check that hiding also closes it would pass
  // without proving anything.
  buttonObject->Press();
  ASSERT_TRUE(debug->isOpen);
  hide->Press();
  EXPECT_FALSE(debug->isOpen);
  // Hiding switches off the whole canvas that the button sits on, not just the button.
  EXPECT_FALSE(devCanvas->enabled());
  engine::Destroy(buttonObject->gameObject());
  // The control's removal is only looked at after a frame has run on the destroyed button.
  e.Step(1.0 / 60);
  EXPECT_EQ(op->ControlCount(), before) << "the control goes with the button";
}

TEST_F(DevToolsTest, TheDebugButtonOpensAndClosesThePanelAndTheLogWindow) {
  auto* canvas = engine::GameObject::Create("DevCanvas");
  canvas->AddComponent<engine::Canvas>();
  auto* buttonObject = ui::DialogBuilder::AddButton(canvas->transform(), "DEBUG", "DEBUG");
  auto* window = engine::GameObject::Create("LogWindow");
  // The log window starts inactive, so that only the opening of the panel can make it visible.
  window->SetActive(false);
  auto* debug = buttonObject->gameObject()->AddComponent<services::DebugButton>();
  debug->m_debugLogManager = window;
  auto* panelRect = ui::DialogBuilder::NewRect("DebugPanel", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {},
                                               {1000, 400});
  // Two children are enough to tell the layouts apart: side by side on a wide panel, one above the
  // other on a tall one.
  for (const char* child : {"A", "B"}) ui::DialogBuilder::NewRect(child, panelRect, {0, 0}, {0, 0});
  auto* grid = panelRect->gameObject()->AddComponent<engine::GridLayoutGroup>();
  grid->spacing = {10, 10};
  auto* group = panelRect->gameObject()->AddComponent<engine::CanvasGroup>();
  auto* panel = panelRect->gameObject()->AddComponent<services::DebugPanel>();
  int opened = 0, closed = 0;
  auto a = debug->OnOpen.AsObservable().Subscribe([&](const engine::Unit&) { ++opened; });
  auto b = debug->OnClose.AsObservable().Subscribe([&](const engine::Unit&) { ++closed; });
  e.Step(1.0 / 60);
  // After its first frame the panel is closed and fully transparent without anyone having called
  // Close.
  EXPECT_FALSE(panel->IsOpen);
  EXPECT_EQ(group->alpha(), 0);
  // The panel is 1000 wide and 400 high, so the two cells share the width: (1000 - 10) / 2 = 495,
  // each at the full height of 400.
  EXPECT_EQ(grid->cellSize.x, 495);
  EXPECT_EQ(grid->cellSize.y, 400);

  buttonObject->Press();
  EXPECT_TRUE(panel->IsOpen);
  EXPECT_EQ(group->alpha(), 1);
  EXPECT_TRUE(group->interactable());
  EXPECT_TRUE(window->activeSelf());
  debug->Open();
  EXPECT_EQ(opened, 1) << "open while open raises nothing";
  // The same button closes the panel again, and the log window goes with it.
  buttonObject->Press();
  EXPECT_FALSE(panel->IsOpen);
  EXPECT_FALSE(window->activeSelf());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);

  // Changing the size while the panel is closed must still lead to a new layout. It is now taller
  // than wide, so the height is shared: (1000 - 10) / 2 = 495, at the full width of 400.
  panelRect->SetSizeDelta({400, 1000});
  e.Step(1.0 / 60);
  EXPECT_EQ(grid->cellSize.x, 400);
  EXPECT_EQ(grid->cellSize.y, 495);
  debug->Hide();
  // Only the canvas component is disabled. The game object remains, so Show can bring everything
  // back.
  EXPECT_FALSE(canvas->GetComponent<engine::Canvas>()->enabled());
  debug->Show();
  EXPECT_TRUE(canvas->GetComponent<engine::Canvas>()->enabled());
  // The handlers hold references to the local counters, so they are detached before those go out
  // of scope.
  a.Dispose();
  b.Dispose();
}

// With no children there is no count to share the panel by, so the grid must keep the cell size of
// 100 by 100 it had, even though the panel itself reports its width of 300.
TEST_F(DevToolsTest, APanelWithoutChildrenLaysNothingOut) {
  auto* rect = ui::DialogBuilder::NewRect("Empty", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 200});
  auto* grid = rect->gameObject()->AddComponent<engine::GridLayoutGroup>();
  auto* panel = rect->gameObject()->AddComponent<services::DebugPanel>();
  e.Step(1.0 / 60);
  EXPECT_EQ(grid->cellSize.x, 100);
  EXPECT_EQ(grid->cellSize.y, 100);
  EXPECT_EQ(panel->PanelSize().x, 300);
}

TEST_F(DevToolsTest, TheFrameRateStripColoursEachFrameByItsBand) {
  auto* indicator = engine::GameObject::Create("Fps")->AddComponent<services::FramerateIndicator>();
  const engine::Color green(0, 1, 0, 1), yellow(1, 1, 0, 1), red(1, 0, 0, 1), black(0, 0, 0, 1);
  // The bands run from the highest limit to the lowest, and a rate takes the first one it reaches:
  // 30 misses 55 but reaches 25, so it is yellow.
  indicator->m_colorSettings = {{55, green}, {25, yellow}, {0, red}};
  e.Step(1.0 / 30);
  ASSERT_EQ(indicator->m_history.Size(), 32);
  EXPECT_FLOAT_EQ(indicator->m_history.Head(), 30);
  EXPECT_EQ(indicator->ColorOf(30), yellow);
  EXPECT_EQ(indicator->ColorOf(60), green);
  const auto boxes = indicator->Boxes();
  ASSERT_EQ(boxes.size(), 32u);
  EXPECT_EQ(boxes.back().color, yellow) << "the newest at the right";
  // The history has all its 32 places from the start. After one frame 31 of them still hold 0,
  // which falls into the lowest band.
  EXPECT_EQ(boxes.front().color, red) << "not filled yet: the default 0";
  EXPECT_FLOAT_EQ(indicator->m_history[0], 0);
  // Each box is 2 to the right of the one before, starting at 4, so the last one stands at 66.
  EXPECT_FLOAT_EQ(boxes[31].rect.x, 4 + 2 * 31);
  // The 32 boxes take up 64, and the text is set back from their end at 68 by 2.6 times 16, which
  // puts it at 26.4.
  EXPECT_FLOAT_EQ(indicator->TextRect().x, 4 + 64 - 2.6f * 16);
  indicator->m_colorSettings = {{55, green}};
  // A rate below every limit in the list falls back to black.
  EXPECT_EQ(indicator->ColorOf(30), black);
  // The time scale at 0: no rate, no division by zero.
  e.time.timeScale = 0;
  e.Step(1.0 / 60);
  EXPECT_FLOAT_EQ(indicator->m_history.Head(), 0);

  // The whole part is padded to two digits and two decimals are always shown; a rate of three
  // digits simply gets longer.
  EXPECT_EQ(services::FramerateIndicator::FormatRate(5.5f), "05.50");
  EXPECT_EQ(services::FramerateIndicator::FormatRate(120), "120.00");
  // A buffer of size 0 has to ignore what is added and give the default value for any index,
  // without touching memory it doesn't have.
  services::FramerateIndicator::RingBuffer<float> none(0);
  none.Enqueue(3);
  EXPECT_EQ(none.Size(), 0);
  EXPECT_FLOAT_EQ(none.Head(), 0);
  EXPECT_FLOAT_EQ(none[5], 0);
  services::FramerateIndicator::RingBuffer<int> three(3);
  for (int v : {1, 2, 3, 4}) three.Enqueue(v);
  // Four values go into three places, so 1 is overwritten. Index 0 is the oldest value left and
  // the highest index the newest.
  EXPECT_EQ(three[0], 2);
  EXPECT_EQ(three[2], 4);
}

TEST_F(DevToolsTest, TheUsedMemoryShowsKilobytesAndMegabytes) {
  // Megabytes are the kilobytes divided by 1024, with at most four decimals and no trailing zeros:
  // 2048 gives 2, 1536 gives 1.5, and 597620 gives 583.6133.
  EXPECT_EQ(services::UIViewUsedMemory::Format(2048), "2048KB  2MB");
  EXPECT_EQ(services::UIViewUsedMemory::Format(1536), "1536KB  1.5MB");
  EXPECT_EQ(services::UIViewUsedMemory::Format(597620), "597620KB  583.6133MB");
  auto* label = engine::GameObject::Create("Memory")->AddComponent<engine::Text>();
  label->SetText("before");
  auto* view = label->gameObject()->AddComponent<services::UIViewUsedMemory>();
  view->memoryText = label;
  view->getUsedMemorySize = [] { return std::optional<long long>(); };
  e.Step(1.0 / 60);
  EXPECT_EQ(label->text(), "before") << "a failed reading keeps the text";
  // The real reading differs from run to run, so only the form of the text is checked.
  view->getUsedMemorySize = services::UIViewUsedMemory::ResidentKilobytes;
  e.Step(1.0 / 60);
  EXPECT_NE(label->text().find("KB  "), std::string::npos) << label->text();
}

TEST_F(DevToolsTest, TheBrowserOpensThePageUnderItsNameAndRefusesOtherSchemes) {
  auto tab = std::make_shared<engine::LocalSocialLogin>();
  e.SetService<engine::ISocialLogin>(tab);
  services::iWebBrowser::Open("_iWebBrowser", "https://127.0.0.1/link");
  ASSERT_EQ(tab->opened.size(), 1u);
  EXPECT_EQ(tab->opened[0].url, "https://127.0.0.1/link");
  EXPECT_EQ(tab->opened[0].browserName, "_iWebBrowser");
  EXPECT_THROW(services::iWebBrowser::Open("_iWebBrowser", "javascript:alert(1)"), std::runtime_error);
  // The refused page must not have been handed on before the exception was thrown.
  EXPECT_EQ(tab->opened.size(), 1u);
}

// Only the open report and the number of reports made can change here. Making a report also opens
// it, and it stays open until the test clears the flag, which stands for sending it.
class FakeReportForm : public services::IUserReportingForm {
 public:
  bool IsInitializing() const override { return false; }
  bool HasOpenReport() const override { return open; }
  bool IsSilent() const override { return false; }
  bool IsCreatingReport() const override { return false; }
  void CreateUserReport() override {
    ++created;
    open = true;
  }
  bool open = false;
  int created = 0;
};

TEST_F(DevToolsTest, AReportAskedForWhileOneIsOpenWaitsForIt) {
  auto form = std::make_shared<FakeReportForm>();
  auto* root = engine::GameObject::Create("ReportRoot");
  root->SetActive(false);
  auto* enabler = engine::GameObject::Create("Report")->AddComponent<services::UserReportingEnabler>();
  enabler->m_userReportingRoot = root;
  enabler->m_userReportingScript = form;
  form->open = true;  // a report is being made
  enabler->OnClickButton();
  // The click shows the root at once, but the request is held back for as long as the earlier
  // report is open, however many frames pass.
  e.StepFrames(3);
  EXPECT_TRUE(root->activeSelf());
  EXPECT_EQ(form->created, 0);
  form->open = false;
  e.StepFrames(2);
  // Once the earlier report is gone the waiting request is carried out, exactly once. The fake is
  // then open again, now with the new report.
  EXPECT_EQ(form->created, 1);
  form->open = false;  // sent
  e.StepFrames(3);
  // The root is hidden only after the report that was asked for has closed too, not when the first
  // one did.
  EXPECT_FALSE(root->activeSelf());
}

TEST_F(DevToolsTest, TheLocalReportFormWritesTheRecentLogToAFileOfItsOwnEachTime) {
  // The process id in the name keeps test runs that take place at the same time out of each
  // other's folders.
  const auto folder = std::filesystem::temp_directory_path() / ("mt-reports-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  services::FileUserReportingForm form(folder);
  engine::Log::Warn("before the first report");
  form.CreateUserReport();
  // The path is copied here because LastReport names the second file after the next call.
  const auto first = form.LastReport();
  form.CreateUserReport();
  EXPECT_EQ(first.filename(), "report-1.txt");
  EXPECT_EQ(form.LastReport().filename(), "report-2.txt");
  // A file that can't be read counts as empty text, so the check then fails instead of throwing.
  EXPECT_NE(engine::Files::ReadFile(first).value_or("").find("before the first report"), std::string::npos);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace servicestest
