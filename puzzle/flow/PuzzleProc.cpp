/*
 * Formats the difficulty values for a developer text and waits for the application's start-up.
 * UpdateDifficultyText chooses the base difficulty and hands it with the modulator to
 * DifficultyReadout, which only builds a string. Start keeps the StartAsync task in m_start, and
 * IsStarted turns true once that task has passed its wait.
 */
#include "puzzle/flow/PuzzleProc.h"

#include <fmt/format.h>

#include "engine/ui/Text.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Services.h"
#include "puzzle/board/DifficultyModulator.h"

namespace puzzle::flow {

std::string DifficultyReadout(const board::DifficultyModulator& modulator, float puzzleDifficulty) {
  std::string text;
  if (modulator.Level.IsFixDifficultyPoint) {
    text = fmt::format("固定難度ポイント：{}\n基礎難度ポイント：{}\n", modulator.Level.FixedDifficultyPoint,
                       puzzleDifficulty);
  } else {
    // The terms are listed, not summed: a base of 30 with offsets 5 and 2 prints those three
    // numbers, never 37.
    text = fmt::format("難度ポイント：{}(基礎)\n + {}(レベル依存)\n + {}(一時的)\n", puzzleDifficulty,
                       modulator.Level.DifficultyPointOffsetInLevel, modulator.TmpAddPointInLevel);
  }
  text += fmt::format("初期配置難度レベル：{}\n", modulator.InitialPieceDifficultyLevel);
  text += fmt::format("生成ピース難度レベル：{}\n", modulator.PieceGenerationDifficultyLevel);
  text += fmt::format("ミサイル難度レベル：{}\n", modulator.MissileDifficultyLevel);
  return text;
}

void PuzzleProc::UpdateDifficultyText() {
  auto* modulator = board::DifficultyModulator::TryInstance();
  // Without a modulator or a text target, whatever was shown before stays.
  if (!modulator || !m_testDifficultyPointText) return;
  // The stored difficulty lives in the app data when the game has one, else in the modulator's own record.
  auto* app = foundation::AppData::TryInstance();
  const float base = app ? app->PuzzleDifficulty() : modulator->Record.PuzzleDifficulty;
  m_testDifficultyPointText->SetText(DifficultyReadout(*modulator, base));
}

void PuzzleProc::Start() { m_start = StartAsync(); }

engine::Task<void> PuzzleProc::StartAsync() {
  // The wait carries this component's destroy token, and m_started is set only after it returns
  // normally.
  co_await foundation::WaitForStartup(GetCancellationTokenOnDestroy());
  m_started = true;
}

}  // namespace puzzle::flow
