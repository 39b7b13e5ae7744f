#pragma once
// The level scene's procedure object. It only waits for the application's start-up when the scene starts
// (the level itself is started by the game cycle) and carries a developer read-out of the difficulty values
// and a few developer values that nothing in the level reads.
#include <string>

#include "engine/Component.h"
#include "engine/Task.h"

namespace engine {
class Text;
}
namespace puzzle::board {
class DifficultyModulator;
struct LevelDifficultyData;
}  // namespace puzzle::board

namespace puzzle::flow {

class LevelSelectWindow;

// The read-out's lines, each ending with a line break: the fixed or composed difficulty point, then the
// modulator's initial-piece, piece-generation and missile difficulty levels.
std::string DifficultyReadout(const board::DifficultyModulator& modulator, float puzzleDifficulty);

class PuzzleProc : public engine::Component {
 public:
  LevelSelectWindow* m_levelSelectWindow = nullptr;
  engine::Text* m_testDifficultyPointText = nullptr;
  int Level = 1;
  std::string HelpItemName;
  std::string BoosterItemName;
  int ItemAdd = 0;

  // Writes the read-out of the scene's difficulty modulator into the read-out text (a developer operation).
  void UpdateDifficultyText();
  bool IsStarted() const { return m_started; }

 protected:
  void Start() override;

 private:
  engine::Task<void> StartAsync();
  engine::Task<void> m_start;
  bool m_started = false;
};

}  // namespace puzzle::flow
