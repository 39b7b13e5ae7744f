/*
 * Drives the level select window against an in-memory map of addresses to texts instead of a
 * server. The window fetches through the fixture's coroutine, and Run steps the engine until the
 * returned task completes. Tests therefore fill the map before the call that reads it.
 */
#include <map>

#include "../../foundation/TestSupport.h"
#include "FlowFixture.h"
#include "puzzle/flow/LevelSelectWindow.h"

namespace puzzle::flow {
namespace {

class LevelSelectWindowTest : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    window = std::make_unique<LevelSelectWindow>(Flow(), [this](std::string address) { return Fetch(address); });
    window->levelListAddress = "list";
    window->levelFileBaseAddress = "files/";
  }
  engine::Task<std::optional<std::string>> Fetch(std::string address) {
    // Answering a frame later makes the window's tasks really suspend, and the map is read only
    // after that wait.
    co_await engine::NextFrame();
    auto it = served.find(address);
    if (it == served.end()) co_return std::nullopt;
    co_return it->second;
  }
  template <class T>
  T Run(engine::Task<T> task) {
    EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }, 100));
    return task.GetResult();
  }
  void Run(engine::Task<void> task) {
    EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }, 100));
    task.GetResult();
  }
  std::map<std::string, std::string> served;
  std::unique_ptr<LevelSelectWindow> window;
};

TEST_F(LevelSelectWindowTest, AListOfThreeGivesThreeButtonsAgainAfterAChoice) {
  served["list"] = R"({"datas":[{"file":"a.json"},{"file":"b.json"},{"file":"c.json"}]})";
  Run(window->ActivateWindow());
  // Buttons are numbered from 1 in list order, so the second entry, b.json, gets 2.
  const std::vector<std::pair<int, std::string>> expected = {{1, "a.json"}, {2, "b.json"}, {3, "c.json"}};
  EXPECT_EQ(window->Buttons, expected);
  window->DeactivateWindow();
  EXPECT_TRUE(window->Buttons.empty());
  // Listing again has to give the same three buttons, not add three more.
  Run(window->ActivateWindow());
  EXPECT_EQ(window->Buttons, expected);
}

TEST_F(LevelSelectWindowTest, ABrokenListChangesNothingAndIsLogged) {
  // A good list is loaded first, so that each broken one has something to spoil.
  served["list"] = R"({"datas":[{"file":"a.json"}]})";
  Run(window->ListUpLevelDatas());
  for (const char* bad : {"{not json", R"({"datas":"x"})", R"({"datas":[{"name":"a"}]})", "[]"}) {
    // A new capture for each case keeps an earlier case's message from satisfying the check.
    test::LogCapture log;
    served["list"] = bad;
    Run(window->ListUpLevelDatas());
    ASSERT_EQ(window->LevelDataFilePaths.size(), 1u) << bad;
    EXPECT_EQ(window->LevelDataFilePaths.at(1), "a.json");
    EXPECT_TRUE(log.Contains("level select")) << bad;
  }
}

TEST_F(LevelSelectWindowTest, ChoosingWithNothingListedOrAnUnreadableFileLoadsNothing) {
  test::LogCapture log;
  EXPECT_FALSE(Run(window->LoadLevelDataFromServer(1)));
  EXPECT_TRUE(log.Contains("no level files are listed"));
  served["list"] = R"({"datas":[{"file":"a.json"}]})";
  Run(window->ListUpLevelDatas());
  EXPECT_FALSE(Run(window->LoadLevelDataFromServer(1)));  // not served
  // The address is the base "files/" followed by the listed name; now the fetch succeeds and the
  // parsing fails.
  served["files/a.json"] = "{broken";
  EXPECT_FALSE(Run(window->LoadLevelDataFromServer(1)));
  EXPECT_EQ(window->CurrentLevel(), nullptr);
}

}  // namespace
}  // namespace puzzle::flow
