#pragma once
// The two sources of new pieces: a generator slot's holder (a normal generator walking the level's colour
// pattern, custom colour lists and bonus runs, and optionally a diamond generator of the gimmicks), and the
// generator piece, which sits on the board and emits pieces from a fixed, pre-shuffled list of 20 entries
// into its neighbours, pausing between emissions.
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Disposable.h"
#include "puzzle/board/LevelData.h"
#include "puzzle/board/Piece.h"

namespace puzzle::board {

class NormalPieceGenerator {
 public:
  PieceInfo GetGeneratePieceInfo();
  int Index = 0;
  std::optional<std::vector<ColorLabel>> CustomColors;
  std::deque<ColorLabel> BonusGenerationQueue;
};

class PieceGeneratorHolder {
 public:
  // The diamond generator's answer when it gives one, else the normal generator's, else none.
  std::optional<PieceInfo> GetGeneratePieceInfo();
  std::unique_ptr<puzzle::board::NormalPieceGenerator> NormalPieceGenerator;
  bool HasDiamondGenerator = false;
};

class IPieceGenerator {
 public:
  virtual ~IPieceGenerator() = default;
  virtual bool IsGeneratable() const = 0;
  virtual void SetIsGeneratable(bool value) = 0;
  virtual int GeneratePieceListIndex() const = 0;
  virtual const std::vector<PieceInfoData>& GeneratePieceList() const = 0;
  virtual void InitializePieceList(std::vector<PieceInfoData>& pieceGenerateDatas, const LevelData* level) = 0;
  virtual std::optional<PieceInfoData> GetNextPieceInfo() const = 0;
  virtual void ProceedIndex() = 0;
  virtual void OnGeneratePiece() = 0;
};

class PieceGeneratorPiece : public Piece, public IPieceGenerator, public IBackLayerUnmultiplyable,
                            public IFrontLayerUnmultiplyable {
 public:
  static constexpr int ListSize = 20;
  static constexpr int GroupCount = 4;

  ObjectType GetObjectType() const override { return ObjectType::PieceGeneratorPiece; }
  PieceType GetPieceType() const override { return PieceType::PieceGeneratorPiece; }
  void Initialize() override;
  void ChangeSprite(ColorLabel color) { m_look = color == ColorLabel::Blue ? ColorLabel::Blue : ColorLabel::Red; }
  ColorLabel Look() const { return m_look; }

  bool IsGeneratable() const override { return m_isGeneratable; }
  void SetIsGeneratable(bool value) override { m_isGeneratable = value; }
  int GeneratePieceListIndex() const override { return m_index; }
  const std::vector<PieceInfoData>& GeneratePieceList() const override { return m_list; }
  // Builds the emission list; random-colour normal entries are expanded over the level's colour settings,
  // in place in the given list. An empty result (every entry getting no copy) is logged and emits nothing.
  void InitializePieceList(std::vector<PieceInfoData>& pieceGenerateDatas, const LevelData* level) override;
  std::optional<PieceInfoData> GetNextPieceInfo() const override;
  void ProceedIndex() override;
  void OnGeneratePiece() override;

  float m_pieceGenerateInterval = 0.3f;  // seconds of scaled time

 protected:
  void Update() override;

 private:
  int m_index = 0;
  std::vector<PieceInfoData> m_list;
  bool m_isGeneratable = true;
  double m_pauseEndTime = -1;
  ColorLabel m_look = ColorLabel::Red;
  engine::Subscription m_bonusWatch;
};

}  // namespace puzzle::board
