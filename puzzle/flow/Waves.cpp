/*
 * Turns destroyed board elements into level progress. The board's destruction streams feed
 * ProvideTargetElement, which picks a target of CurrentWave and counts it at once or, for elements
 * that can fly, when their flight to the icon lands. Both paths meet in DecreaseMainTargetCount,
 * which moves on to the next wave or ends the counting and signals the clear. Waves own their
 * targets, and the targets point into TargetIcons, so waves must exist before targets are added
 * and go before the icons do.
 */
#include "puzzle/flow/Waves.h"

#include <algorithm>
#include <cmath>

#include "engine/Cast.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/tween/Tween.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/Capabilities.h"
#include "puzzle/board/Slot.h"
#include "puzzle/flow/SoundName.h"

namespace puzzle::flow {

using board::BoardElement;
using board::BoardManager;

// Targets are tried in the order they were added, so when two of them match the same element the
// earlier one fills up first and the later one counts only after that.
MainTarget* Wave::GetMainTarget(const BoardElement* element) {
  for (auto& t : MainTargets)
    if (!t->IsAchieved && ElementMatches(t->TargetData, element)) return t.get();
  return nullptr;
}

// Also true for a wave without targets, since all_of over an empty list holds.
bool Wave::IsAllAchieved() const {
  return std::all_of(MainTargets.begin(), MainTargets.end(), [](const auto& t) { return t->IsAchieved; });
}

engine::Vector2 SingleWave::GetCameraPosition(const BoardManager& board, float tileSize) const {
  const auto& r = board.BoardRect;
  return {(static_cast<float>(r.x) + static_cast<float>(r.width) * 0.5f) * tileSize,
          (static_cast<float>(r.y) + static_cast<float>(r.height) * 0.5f) * tileSize};
}

void SingleWave::SetSlotsInWaveArea(const BoardManager& board) { Slots = board.SlotList; }

// The record gives the middle cell, and integer halving gives 5 cells to the left and 4 below. A
// record at (20, 10) yields minX 15 and minY 6, so the wave covers x 15 to 25 and y 6 to 14.
MultiWave::MultiWave(const board::WaveData& data) {
  WaveNo = data.m_waveNo;
  minX = data.m_position.x - SlotXNumberInWave / 2;
  minY = data.m_position.y - SlotYNumberInWave / 2;
}

bool MultiWave::IsIntPositionInWave(engine::Vector2Int p) const {
  return p.x >= minX && p.x < minX + width && p.y >= minY && p.y < minY + height;
}

// Partitions sit on cell edges, and a row of 11 cells has 12 vertical edges. The range is
// therefore one longer across the partition's direction: with minX 15 a vertical one counts up to
// x 26, a horizontal one up to x 25.
bool MultiWave::IsPartitionInWave(engine::Vector2Int p, bool isVertical) const {
  const int w = width + (isVertical ? 1 : 0);
  const int h = height + (isVertical ? 0 : 1);
  return p.x >= minX && p.x < minX + w && p.y >= minY && p.y < minY + h;
}

// Half the size is added in floats, so an odd width ends in the middle of a cell: minX 15 and
// width 11 give 20.5 tiles, the centre of cell 20.
engine::Vector2 MultiWave::GetCameraPosition(const BoardManager&, float tileSize) const {
  return {(static_cast<float>(minX) + static_cast<float>(width) * 0.5f) * tileSize,
          (static_cast<float>(minY) + static_cast<float>(height) * 0.5f) * tileSize};
}

void MultiWave::SetSlotsInWaveArea(const BoardManager& board) {
  Slots.clear();
  // The board lists each slot once.
  for (auto* s : board.SlotList)
    if (IsIntPositionInWave(s->Position)) Slots.push_back(s);
}

// --- manager ---

void WaveManager::Clear() {
  // Subscriptions go first so that nothing is counted into waves being torn down, and waves go
  // before icons because their targets hold pointers to them. Flights under way are not cancelled
  // here; their completion checks whether the wave still exists.
  m_provideDisposer.Clear();
  m_mainTargetDisposer.Clear();
  Waves.clear();
  CurrentWave = nullptr;
  // The icons' check marks go with them.
  if (engine::Engine::HasCurrent())
    for (auto& icon : TargetIcons)
      if (auto* mark = icon.CheckMarkAnimator()) engine::Destroy(mark->gameObject());
  TargetIcons.clear();
  m_counting = false;
}

void WaveManager::Initialize(const board::LevelData& level, bool hasSubTarget) {
  Clear();
  IconsUnderSubTargetRoot = hasSubTarget;
  if (auto* board = FlowContext::Board()) {
    // Elements that can fly are taken when their destruction starts, while they are still there to
    // be moved; the others when it ends. The two filters are opposites, so one element is not
    // counted by both streams.
    m_provideDisposer.Add(board->OnBoardElementDestroyStartObservable().Subscribe([this](BoardElement* e) {
      if (engine::CachedCast<board::IMovableToTargetIcon>(e)) ProvideTargetElement(e);
    }));
    m_provideDisposer.Add(board->OnBoardElementDestroyEndObservable().Subscribe([this](BoardElement* e) {
      if (!engine::CachedCast<board::IMovableToTargetIcon>(e)) ProvideTargetElement(e);
    }));
  }
  m_counting = true;
  // With fewer than two records the whole board is one wave. It keeps the default WaveNo 0, so
  // goals must name wave 0 to find it.
  if (level.m_waveDatas.size() < 2) {
    AddWave(std::make_unique<SingleWave>());
  } else {
    for (const auto& w : level.m_waveDatas) AddWave(std::make_unique<MultiWave>(w));
  }
  for (const auto& g : level.m_goalDatas) AddMainTarget(g.m_type, g.m_required, g.m_color, g.m_waveNo);
}

void WaveManager::AddWave(std::unique_ptr<Wave> wave) {
  Wave* w = wave.get();
  Waves.push_back(std::move(wave));
  // The lowest number becomes the current wave, whatever order the records come in.
  if (!CurrentWave || w->WaveNo < CurrentWave->WaveNo) CurrentWave = w;
}

void WaveManager::AddMainTarget(TargetType type, int required, ColorLabel color, int waveNo) {
  auto target = std::make_unique<MainTarget>(type, required, color, m_ctx.settings);
  MainTargetIcon* icon = nullptr;
  // Targets of the same kind and colour share one icon across waves, and their needs add up: 10 in
  // one wave and 15 in another show as 25.
  for (auto& i : TargetIcons) {
    if (i.MainTargetType == type && i.TargetColor == color) {
      icon = &i;
      icon->SetNumber(icon->Number() + required);
      break;
    }
  }
  if (!icon) {
    icon = &TargetIcons.emplace_back();
    icon->Initialize(type, color, required, target->TargetData ? target->TargetData->m_iconImageAssetReference : "");
    if (auto* board = FlowContext::Board())
      icon->AttachCheckMark(engine::GameObject::Create("MainTargetIconCheckMark", board->transform()));
  }
  target->TargetIcon = icon;
  m_mainTargetDisposer.Add(
      target->OnAchieveObserveble().Subscribe([this](const TargetType& t) { m_onAchieveMainTarget.OnNext(t); }));
  auto it = std::find_if(Waves.begin(), Waves.end(), [waveNo](const auto& w) { return w->WaveNo == waveNo; });
  if (it != Waves.end()) (*it)->MainTargets.push_back(std::move(target));
  else engine::Log::Warn("level: a main target names wave {}, which the level does not have", waveNo);
}

// Fills a snapshot of slot pointers. Initialize does not do this, so call it after the waves are
// made and again if the board's slots change.
void WaveManager::SetWaveSlots() {
  auto* board = FlowContext::Board();
  if (!board) return;
  for (auto& w : Waves) w->SetSlotsInWaveArea(*board);
}

float WaveManager::TileSize() const {
  auto* grid = board::BoardGrid::Instance();
  return grid ? grid->TileSize() : 1.0f;
}

void WaveManager::ProvideTargetElement(BoardElement* element) {
  if (!m_counting || !CurrentWave || !element) return;
  MainTarget* target = CurrentWave->GetMainTarget(element);
  if (!target) return;
  // InternalRequired drops at once, but a flying element lowers the real count only on landing.
  // Until then the target stays open, and further matches can still fly to it.
  --target->InternalRequired;
  auto* mover = engine::CachedCast<board::IMovableToTargetIcon>(element);
  if (!mover) {
    DecreaseMainTargetCount(CurrentWave, target);
    if (target->TargetIcon) ++target->TargetIcon->Bounces;
    return;
  }
  mover->SetIsMovingToTargetIcon(true);
  mover->OnStartMoveToTargetIconObserver().OnNext({});
  FlowContext::PlaySe(SoundName::ProceedMainTargetCount);
  const engine::Vector3 start = element->transform()->position();
  engine::Vector3 end = IconWorldPosition && target->TargetIcon ? IconWorldPosition(*target->TargetIcon)
                                                                : engine::Vector3(CameraPosition.x, CameraPosition.y + 6, 0);
  // The flight stays at the element's own depth.
  end.z = start.z;
  engine::Vector2 dir = engine::Vector2(end.x - start.x, end.y - start.y).normalized();
  // The path bends through a point at distance d from the start, in the direction of the icon
  // turned clockwise if the icon is higher, counterclockwise otherwise. From (0, 0) to (0, 6) with
  // 90 degrees and d = 2, the middle point is (2, 0).
  const float sign = end.y - start.y > 0 ? -1.0f : 1.0f;
  const float rad = sign * m_ctx.settings.normaEffectMiddlePositionRotation * 3.14159265f / 180.0f;
  const float d = m_ctx.settings.normaEffectMiddlePositionDistance;
  engine::Vector3 middle(start.x + (dir.x * std::cos(rad) - dir.y * std::sin(rad)) * d,
                         start.y + (dir.x * std::sin(rad) + dir.y * std::cos(rad)) * d, start.z);
  Wave* wave = CurrentWave;
  ++m_flying;
  engine::tween::Path(element->transform(), {start, middle, end}, m_ctx.settings.normaEffectDuration)
      .SetLink(element)
      .OnComplete([this, wave, target, element] {
        --m_flying;
        // The level may have been cleared during the flight. Only the address is compared, because
        // wave and target must not be read once the wave is gone.
        if (std::none_of(Waves.begin(), Waves.end(), [wave](const auto& w) { return w.get() == wave; })) return;
        DecreaseMainTargetCount(wave, target);
        if (auto* board = FlowContext::Board()) board->RemoveBoardElement(element, false);
        if (target->TargetIcon) ++target->TargetIcon->Bounces;
      });
}

void WaveManager::DecreaseMainTargetCount(Wave* wave, MainTarget* target) {
  // Several elements can be in flight for one target; those landing after it is achieved stop
  // here, so a wave is not finished twice.
  if (!wave || !target || target->IsAchieved) return;
  target->DecreaseRequired();
  if (!target->IsAchieved || !wave->IsAllAchieved()) return;
  wave->IsAchieved = true;
  Wave* next = nullptr;
  // Numbers may have gaps: with waves 1, 2 and 4, finishing 2 leads to 4.
  for (auto& w : Waves)
    if (w->WaveNo > wave->WaveNo && (!next || w->WaveNo < next->WaveNo)) next = w.get();
  if (next) {
    CurrentWave = next;
    MoveCameraPositionToWave(next->WaveNo);
  } else {
    // Counting stops before the signal, so whatever the listeners destroy no longer counts.
    m_provideDisposer.Clear();
    m_counting = false;
    m_onClearLevel.OnNext({});
  }
}

void WaveManager::MoveCamera(engine::Vector2 to, std::function<void()> onDone) {
  const engine::Vector2 from = CameraPosition;
  // A counter rather than a flag, so that overlapping moves keep IsCameraMoving true until the
  // last one ends.
  ++m_cameraMoves;
  engine::tween::Value(0.0f, 1.0f, m_ctx.settings.waveProceedCameraMoveDuration,
                [this, from, to](float t) { CameraPosition = engine::Vector2::LerpUnclamped(from, to, t); })
      .SetEase(engine::Ease::InOutSine)
      .OnComplete([this, done = std::move(onDone)] {
        --m_cameraMoves;
        if (done) done();
      });
}

void WaveManager::MoveCameraPositionToWave(int waveNo) {
  auto* board = FlowContext::Board();
  auto it = std::find_if(Waves.begin(), Waves.end(), [waveNo](const auto& w) { return w->WaveNo == waveNo; });
  // Leaves before the lock, because only the end of a camera move releases it.
  if (!board || it == Waves.end()) return;
  FlowContext::LockControl();
  MoveCamera((*it)->GetCameraPosition(*board, TileSize()), [] { FlowContext::UnlockControl(); });
}

// Jumps to the highest wave, then glides down one wave at a time: with waves 1, 2 and 3 it starts
// on 3 and moves to 2, then 1. The lock taken here is released at the end of
// MoveCameraToPreviousWaves.
void WaveManager::StartWaveCameraMove(std::function<void()> onFinished) {
  auto* board = FlowContext::Board();
  FlowContext::LockControl();
  Wave* last = nullptr;
  for (auto& w : Waves)
    if (!last || w->WaveNo > last->WaveNo) last = w.get();
  if (board && last) CameraPosition = last->GetCameraPosition(*board, TileSize());
  MoveCameraToPreviousWaves(last, std::move(onFinished));
}

void WaveManager::MoveCameraToPreviousWaves(Wave* from, std::function<void()> onFinished) {
  Wave* prev = nullptr;
  for (auto& w : Waves)
    if (from && w->WaveNo < from->WaveNo && (!prev || w->WaveNo > prev->WaveNo)) prev = w.get();
  auto* board = FlowContext::Board();
  // The chain ends at the lowest wave, or at once if there is only one. The callback runs before
  // control is unlocked.
  if (!prev || !board) {
    if (onFinished) onFinished();
    FlowContext::UnlockControl();
    return;
  }
  MoveCamera(prev->GetCameraPosition(*board, TileSize()),
             [this, prev, done = std::move(onFinished)]() mutable { MoveCameraToPreviousWaves(prev, std::move(done)); });
}

// Bypasses DecreaseMainTargetCount, so no camera move starts and the clear is signalled once for
// the whole level.
void WaveManager::TestAchieveAllWaves() {
  for (auto& w : Waves) {
    for (auto& t : w->MainTargets)
      while (!t->IsAchieved) t->DecreaseRequired();
    w->IsAchieved = true;
  }
  m_provideDisposer.Clear();
  m_counting = false;
  m_onClearLevel.OnNext({});
}

}  // namespace puzzle::flow
