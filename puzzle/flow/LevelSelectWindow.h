#pragma once
// A developer window that lists the level files of a level list and restarts the puzzle with any of them.
// The list and the files are fetched through a text fetcher (a web request in the app). A list that cannot
// be read, or a choice when nothing is listed, changes nothing and leaves a log line.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "puzzle/board/LevelData.h"

namespace puzzle::flow {

class LevelFlow;

class LevelSelectWindow {
 public:
  // Fetches the text at an address; none on a network error.
  using Fetcher = std::function<engine::Task<std::optional<std::string>>(std::string address)>;

  LevelSelectWindow(LevelFlow& flow, Fetcher fetcher) : m_flow(flow), m_fetcher(std::move(fetcher)) {}

  engine::Task<void> ActivateWindow();
  engine::Task<void> ListUpLevelDatas();
  // True when a level was loaded and made current.
  engine::Task<bool> LoadLevelDataFromServer(int level);
  void DeactivateWindow();
  // The button routine: load the file of list position `level`, restart with it, close the window.
  engine::Task<void> OnClick(int level);

  std::string levelListAddress;
  std::string levelFileBaseAddress;
  bool IsOpen = false;
  bool IsLoadComplete = false;
  std::map<int, std::string> LevelDataFilePaths;
  // The buttons' labels, by list position.
  std::vector<std::pair<int, std::string>> Buttons;
  const board::LevelData* CurrentLevel() const { return m_loaded.get(); }

 private:
  LevelFlow& m_flow;
  Fetcher m_fetcher;
  std::shared_ptr<board::LevelData> m_loaded;
};

}  // namespace puzzle::flow
