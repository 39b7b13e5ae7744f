/*
 * Fetches a numbered list of level files, makes a button for each and restarts the puzzle with the
 * chosen one. Opening the window refreshes the list before the buttons are built; a click fetches
 * and converts one file, hands it to the flow and closes the window. The steps are coroutines, so
 * other code can run while a fetch is awaited.
 */
#include "puzzle/flow/LevelSelectWindow.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "puzzle/flow/LevelDataManager.h"
#include "puzzle/flow/LevelFlow.h"

namespace puzzle::flow {

engine::Task<void> LevelSelectWindow::ActivateWindow() {
  IsOpen = true;
  co_await ListUpLevelDatas();
  // Cleared only after the fetch, so a list that was kept gives the same buttons again without
  // doubles.
  Buttons.clear();
  for (const auto& [position, path] : LevelDataFilePaths) Buttons.emplace_back(position, path);
}

engine::Task<void> LevelSelectWindow::ListUpLevelDatas() {
  if (!m_fetcher) {
    engine::Log::Error("level select: no fetcher; the list stays as it was");
    co_return;
  }
  auto text = co_await m_fetcher(levelListAddress);
  if (!text) {
    engine::Log::Warn("level select: the level list could not be fetched from {}", levelListAddress);
    // Unlike an unreadable list, a failed fetch empties the old one, and a later choice then loads
    // nothing.
    LevelDataFilePaths.clear();
    co_return;
  }
  // With exceptions off, bad JSON gives a discarded value, which is no object and so ends in the
  // error branch below.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  // Filled aside, so a bad entry halfway through cannot leave a partly replaced list.
  std::map<int, std::string> paths;
  bool ok = j.is_object() && j.contains("datas") && j["datas"].is_array();
  if (ok) {
    // Positions count from 1 in list order: files a and b become 1 and 2.
    int position = 1;
    for (const auto& entry : j["datas"]) {
      if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string()) {
        ok = false;
        break;
      }
      paths[position++] = entry["file"].get<std::string>();
    }
  }
  if (!ok) {
    engine::Log::Error("level select: the level list from {} is not a list of level files; the list stays as it was",
                       levelListAddress);
    co_return;
  }
  LevelDataFilePaths = std::move(paths);
}

engine::Task<bool> LevelSelectWindow::LoadLevelDataFromServer(int level) {
  if (LevelDataFilePaths.empty()) {
    engine::Log::Error("level select: no level files are listed; nothing is loaded");
    co_return false;
  }
  auto it = LevelDataFilePaths.find(level);
  // An unlisted position falls back to the first file: with 1 to 3 listed, 7 loads 1. The path is
  // copied because the list may be replaced during the fetch.
  const std::string path = it != LevelDataFilePaths.end() ? it->second : LevelDataFilePaths.begin()->second;
  if (!m_fetcher) co_return false;
  auto text = co_await m_fetcher(levelFileBaseAddress + path);
  if (!text) {
    engine::Log::Warn("level select: {} could not be fetched; the level stays as it was", path);
    co_return false;
  }
  auto data = LevelDataManager::ReadAndConvert(*text);
  if (!data) {
    engine::Log::Error("level select: {} is not a level file; the level stays as it was", path);
    co_return false;
  }
  m_loaded = std::make_shared<board::LevelData>(std::move(*data));
  IsLoadComplete = true;
  co_return true;
}

void LevelSelectWindow::DeactivateWindow() {
  Buttons.clear();
  IsOpen = false;
}

engine::Task<void> LevelSelectWindow::OnClick(int level) {
  const bool loaded = co_await LoadLevelDataFromServer(level);
  // The window keeps the chosen level alive for the flow, which plays it by reference; a file that could
  // not be had restarts the level that was there.
  if (loaded) m_flow.StartLevel(*m_loaded);
  else m_flow.Retry();
  DeactivateWindow();
}

}  // namespace puzzle::flow
