// The level procedure's developer read-out of the difficulty values, and its wait for the start-up.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "puzzle/board/DifficultyModulator.h"
#include "puzzle/flow/PuzzleProc.h"

namespace puzzle::flow {
namespace {

TEST(PuzzleProcTest, ReadoutOfAComposedAndAFixedPoint) {
  engine::Engine e;
  auto* m = engine::GameObject::Create("Difficulty")->AddComponent<board::DifficultyModulator>();
  m->Level.DifficultyPointOffsetInLevel = 5;
  m->TmpAddPointInLevel = 2.5f;
  m->InitialPieceDifficultyLevel = 1;
  m->PieceGenerationDifficultyLevel = 2;
  m->MissileDifficultyLevel = 3;
  const std::string levels = "初期配置難度レベル：1\n生成ピース難度レベル：2\nミサイル難度レベル：3\n";
  EXPECT_EQ(DifficultyReadout(*m, 40),
            "難度ポイント：40(基礎)\n + 5(レベル依存)\n + 2.5(一時的)\n" + levels);

  m->Level.IsFixDifficultyPoint = true;
  m->Level.FixedDifficultyPoint = 70;
  EXPECT_EQ(DifficultyReadout(*m, 40), "固定難度ポイント：70\n基礎難度ポイント：40\n" + levels);

  // The component writes the same text from the modulator's own record when no app data exists.
  m->Record.PuzzleDifficulty = 12;
  auto* go = engine::GameObject::Create("PuzzleProc");
  auto* proc = go->AddComponent<PuzzleProc>();
  proc->m_testDifficultyPointText = go->AddComponent<engine::Text>();
  proc->UpdateDifficultyText();
  EXPECT_EQ(proc->m_testDifficultyPointText->text(), DifficultyReadout(*m, 12));
  e.StepFrames(1, 1.0 / 30.0);
  EXPECT_TRUE(proc->IsStarted()) << "no start-up registered: nothing to wait for";
}

}  // namespace
}  // namespace puzzle::flow
