#pragma once
// Where level files come from and how they become the level being played: the file address follows from
// the level number, levels above the cap are not loaded, and the targets that ask for "every blocker of a
// kind" are turned once, after the load, into counted targets of the number of such records in the file.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "puzzle/board/LevelData.h"

namespace puzzle::flow {

struct FlowSettings;

// Gives the text of a level file by its catalogue address; none when it cannot be loaded.
class ILevelFileSource {
 public:
  virtual ~ILevelFileSource() = default;
  virtual std::optional<std::string> LoadText(const std::string& address) = 0;
};

// The largest level file read; the biggest shipped level is far below it.
inline constexpr std::size_t kMaxLevelFileBytes = 4 << 20;

// Level files as loose files under a content folder ("content/levels"): regular files up to the size above.
class FolderLevelFileSource : public ILevelFileSource {
 public:
  explicit FolderLevelFileSource(std::filesystem::path folder) : m_folder(std::move(folder)) {}
  std::optional<std::string> LoadText(const std::string& address) override;

 private:
  std::filesystem::path m_folder;
};

class LevelDataManager {
 public:
  // "LevelDatas/" + level / 10 + "/level-" + level + ".json".
  static std::string LevelAddress(int level);

  // Empties the current level, then loads `level` unless it is above the cap or its file cannot be read or
  // parsed (the level then stays unloaded); applies the three conversions to what it loaded. `error`, when
  // given, receives why a level was not loaded (the file, and the field outside its bound).
  static bool LoadLevelDataFromLocal(int level, ILevelFileSource& source, const FlowSettings& settings,
                                     std::string* error = nullptr);
  // Reads a level file's text and converts its targets; none (logged) when it is not a level.
  static std::optional<board::LevelData> ReadAndConvert(std::string_view text, std::string* error = nullptr,
                                                        std::string_view sourceName = "level data");

  static void ConvertSpecificMainTargets(board::LevelData& level);
  static void FixMainTargets(board::LevelData& level);
  static void ConvertSpecificSubTargets(board::LevelData& level);

  static const board::LevelData* CurrentLevelData() { return s_current.get(); }
  static void SetCurrentLevelData(std::optional<board::LevelData> level);

 private:
  static std::shared_ptr<board::LevelData> s_current;
};

}  // namespace puzzle::flow
