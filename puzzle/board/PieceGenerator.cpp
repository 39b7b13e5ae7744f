/*
 * Supplies new pieces from generator slots and from generator pieces on the board. A slot asks its
 * diamond generator first and then the normal one, which chooses between custom colours, a bonus
 * run and the level's ring. A generator piece builds its list once, hands out entries by peeking
 * and then advancing, and pauses after each emission until Update makes it ready again. Emptying
 * or refilling that list must be reported to FallPathManager.
 */
#include "puzzle/board/PieceGenerator.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/FallPathManager.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/PieceColorRateManager.h"

namespace puzzle::board {

PieceInfo NormalPieceGenerator::GetGeneratePieceInfo() {
  PieceInfo info;
  info.pieceType = PieceType::NormalPiece;
  auto* rates = PieceColorRateManager::Instance();
  // A new bonus is fetched only after the last run is used up. A run of 3 queues one random colour
  // three times.
  if (BonusGenerationQueue.empty()) {
    if (auto run = Services::Play().DequeuePieceGenerationBonus(); run && *run > 0 && rates) {
      const ColorLabel c = rates->GetRandomColor();
      for (int i = 0; i < *run; ++i) BonusGenerationQueue.push_back(c);
    }
  }
  // Custom colours win over the bonus queue, which then waits untouched.
  if (rates && rates->IsEnableCustomColorPattern() && CustomColors && !CustomColors->empty()) {
    info.pieceColor = ListExtension::LoopElementAt(*CustomColors, Index);
    ++Index;
  } else if (!BonusGenerationQueue.empty()) {
    info.pieceColor = BonusGenerationQueue.front();
    BonusGenerationQueue.pop_front();
  } else {
    info.pieceColor = rates ? rates->GetColor() : ColorLabel::None;
  }
  // Counts for every normal piece, whichever source coloured it. A diamond from the holder returns
  // earlier and does not count here.
  Services::Gimmicks().DoDiamondGenerateCountDown();
  return info;
}

std::optional<PieceInfo> PieceGeneratorHolder::GetGeneratePieceInfo() {
  if (HasDiamondGenerator)
    if (auto diamond = Services::Gimmicks().GetDiamondPieceInfo()) return diamond;
  if (NormalPieceGenerator) return NormalPieceGenerator->GetGeneratePieceInfo();
  return std::nullopt;
}

void PieceGeneratorPiece::Initialize() {
  Piece::Initialize();
  m_isGeneratable = true;
  m_pauseEndTime = -1;
  m_bonusWatch = Services::LevelFlow().OnBonusTimeActivateObservable().Subscribe([this](const Unit&) {
    m_isGeneratable = false;
    m_list.clear();
    FallPathManager::NoteSupplyChange();  // an emptied generator starts no supply
    m_pauseEndTime = -1;  // stopped for good: a running pause must not make it ready again
  });
}

void PieceGeneratorPiece::InitializePieceList(std::vector<PieceInfoData>& given, const LevelData* level) {
  m_index = 0;
  m_list.clear();
  FallPathManager::NoteSupplyChange();  // whether the list is empty decides whether it starts the supply
  std::vector<PieceInfoData> randoms;
  for (auto& e : given)
    if (e.m_pieceColor == ColorLabel::Random && e.m_pieceType == PieceType::NormalPiece) randoms.push_back(e);
  if (!randoms.empty()) {
    const auto& settings = level ? level->PieceGenerateSettings() : std::vector<PieceGenerateSettingData>{};
    double s = 0;
    for (auto& st : settings) s += st.m_appearanceRate;
    // Each random entry is split by the level's rates. With rate 10 and settings of Red 30 and
    // Blue 10, it becomes Red 7.5 and Blue 2.5, so its total weight is unchanged.
    for (auto& r : randoms) {
      for (auto& st : settings) {
        PieceInfoData copy = r.Copy();
        copy.m_rate = s > 0 ? static_cast<float>(r.m_rate * st.m_appearanceRate / s) : 0;
        copy.m_pieceColor = st.m_color;
        given.push_back(copy);
      }
      // Erases the first random entry left; one goes per round.
      auto it = std::find_if(given.begin(), given.end(), [&](const PieceInfoData& e) {
        return e.m_pieceColor == ColorLabel::Random && e.m_pieceType == PieceType::NormalPiece;
      });
      if (it != given.end()) given.erase(it);
    }
  }
  // A lone entry needs no mixing and is used whatever its rate, so the list can be shorter than
  // ListSize.
  if (given.size() == 1) {
    m_list = given;
    return;
  }
  double total = 0;
  for (auto& e : given) total += e.m_rate;
  std::vector<PieceInfoData> ordered = given;
  std::stable_sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.m_rate < b.m_rate; });
  std::vector<PieceInfoData> expanded;
  if (total > 0)
    for (auto& e : ordered) {
      // Rates 1 and 7 give 2.5 and 17.5, rounded to 2 and 18. A rate of 1 beside 99 gives 0.2 and
      // gets no copy.
      const int n = RoundHalfToEven(e.m_rate * ListSize / total);
      for (int i = 0; i < n; ++i) expanded.push_back(e);
    }
  if (expanded.empty()) {
    if (!given.empty()) engine::Log::Error("level error: a generator piece's entries all get no copy; it emits nothing");
    return;
  }
  while (static_cast<int>(expanded.size()) < ListSize) expanded.push_back(expanded.back());
  expanded.resize(ListSize);
  std::vector<std::vector<PieceInfoData>> groups(GroupCount);
  // Seven copies of one entry land as 2, 2, 2 and 1 in the groups of five, so shuffling a group
  // cannot bunch them all together.
  for (int i = 0; i < ListSize; ++i) groups[static_cast<std::size_t>(i % GroupCount)].push_back(expanded[static_cast<std::size_t>(i)]);
  for (auto& g : groups) {
    ListExtension::Shuffle(g);
    m_list.insert(m_list.end(), g.begin(), g.end());
  }
}

std::optional<PieceInfoData> PieceGeneratorPiece::GetNextPieceInfo() const {
  if (m_list.empty()) return std::nullopt;
  return ListExtension::LoopElementAt(m_list, m_index);
}

void PieceGeneratorPiece::ProceedIndex() {
  ++m_index;
  // An empty list also resets to 0 here.
  if (m_index >= static_cast<int>(m_list.size())) m_index = 0;
}

void PieceGeneratorPiece::OnGeneratePiece() {
  m_isGeneratable = false;
  OnBecomeUnstableObserver().OnNext({});
  m_pauseEndTime = engine::Time::Get().time + m_pieceGenerateInterval;
}

void PieceGeneratorPiece::Update() {
  // A negative end time means no pause is running. The small tolerance keeps rounding from
  // delaying the end by a step.
  if (m_pauseEndTime < 0 || engine::Time::Get().time + 1e-9 < m_pauseEndTime) return;
  m_pauseEndTime = -1;
  m_isGeneratable = true;
  ReportNeedCheckStable();
  // If the report led to another emission, the piece is paused again and must not be announced as
  // stable.
  if (m_isGeneratable) OnBecomeStableObserver().OnNext({});
}

}  // namespace puzzle::board
