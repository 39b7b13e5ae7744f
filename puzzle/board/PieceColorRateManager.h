#pragma once
// Turns the level's colour rates into a fixed ring of 50 colours that the generators walk in order, so new
// pieces follow the rates closely while never showing three of one colour in a row nor two pairs back to
// back; also draws single colours and whole colour orders at random by the same rates.
#include <string>
#include <utility>
#include <vector>

#include "engine/Disposable.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"
#include "puzzle/board/BoardTypes.h"
#include "puzzle/board/LevelData.h"

namespace puzzle::board {

// Colour rates in insertion order (a repeated colour keeps its place and takes the later rate).
class ColorRates {
 public:
  void Set(ColorLabel color, float rate);
  void Clear() { m_entries.clear(); }
  bool Empty() const { return m_entries.empty(); }
  const std::vector<std::pair<ColorLabel, float>>& Entries() const { return m_entries; }
  float Rate(ColorLabel color) const;

 private:
  std::vector<std::pair<ColorLabel, float>> m_entries;
};

class PieceColorRateManager : public foundation::SingletonBehaviour<PieceColorRateManager>,
                              public foundation::IScriptTarget {
 public:
  static constexpr int SectionNumber = 5;
  static constexpr int SectionSize = 10;
  // Positions examined without a change that end the run repair, and the bound on all positions examined.
  static constexpr int RepairCleanRun = 54;
  static constexpr int RepairStepLimit = 5000;

  // White, Black, Red, Blue, Yellow, Green.
  const std::vector<ColorLabel>& AllColors() const { return m_allColors; }
  ColorRates GenerateColorRates;
  bool IsEnableCustomColorPattern() const { return m_customPattern; }
  void EnableCustomColorPattern(bool isEnable) { m_customPattern = isEnable; }
  void TestToggleEnableCustomColorPattern() { m_customPattern = !m_customPattern; }
  // "PieceColorRateManager": EnableCustomColorPattern(_isEnable) and the developer's toggle.
  const foundation::ScriptBinding& GetBinding() const override;
  int ColorPatternIndex = 0;
  const std::vector<ColorLabel>& ColorPattern() const { return m_pattern; }

  // The next pattern entry, cyclically; None (logged) when the level gave no colours.
  ColorLabel GetColor();
  ColorLabel GetRandomColor();
  std::vector<ColorLabel> GetListedRandomColor();
  void InitializeColorPattern();
  void Clear() { m_pattern.clear(); }
  void ApplyLevel(const LevelData& level);

  // Repairs runs over the ring in place; returns false when the bound was hit (the best ring found is kept).
  static bool RepairRuns(std::vector<ColorLabel>& ring);
  // Positions at which the ring breaks its rules (three in a row, or a pair right after a pair).
  static int CountRunViolations(const std::vector<ColorLabel>& ring);

 protected:
  void AwakeChild() override;

 private:
  std::vector<ColorLabel> m_allColors{ColorLabel::White, ColorLabel::Black, ColorLabel::Red,
                                      ColorLabel::Blue,  ColorLabel::Yellow, ColorLabel::Green};
  std::vector<ColorLabel> m_pattern;
  bool m_customPattern = false;
  bool m_emptyLogged = false;
  engine::Subscription m_levelInit;
};

// Nearest integer, a half going to the even neighbour.
int RoundHalfToEven(double v);

}  // namespace puzzle::board
