#pragma once
// Waves: areas of the board played one after another, each with its own main targets. The wave manager
// puts the level's targets into their waves with one icon per (kind, colour), counts destroyed elements
// against the current wave, moves the camera from wave to wave (and over all waves at the start), and
// signals the level clear when the last wave is done.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Disposable.h"
#include "engine/Math.h"
#include "engine/Stream.h"
#include "puzzle/board/LevelData.h"
#include "puzzle/flow/FlowContext.h"
#include "puzzle/flow/Targets.h"

namespace puzzle::board {
class BoardElement;
class BoardManager;
class Slot;
}  // namespace puzzle::board

namespace puzzle::flow {

inline constexpr int SlotXNumberInWave = 11;
inline constexpr int SlotYNumberInWave = 9;

class Wave {
 public:
  virtual ~Wave() = default;
  virtual bool IsIntPositionInWave(engine::Vector2Int position) const = 0;
  virtual bool IsPartitionInWave(engine::Vector2Int position, bool isVertical) const = 0;
  virtual engine::Vector2 GetCameraPosition(const board::BoardManager& board, float tileSize) const = 0;
  virtual void SetSlotsInWaveArea(const board::BoardManager& board) = 0;
  // The first open main target of the wave that counts the element; none when nothing matches.
  MainTarget* GetMainTarget(const board::BoardElement* element);
  bool IsAllAchieved() const;

  int WaveNo = 0;
  bool IsAchieved = false;
  std::vector<std::unique_ptr<MainTarget>> MainTargets;
  std::vector<board::Slot*> Slots;
};

class SingleWave : public Wave {
 public:
  bool IsIntPositionInWave(engine::Vector2Int) const override { return true; }
  bool IsPartitionInWave(engine::Vector2Int, bool) const override { return true; }
  engine::Vector2 GetCameraPosition(const board::BoardManager& board, float tileSize) const override;
  void SetSlotsInWaveArea(const board::BoardManager& board) override;
};

class MultiWave : public Wave {
 public:
  explicit MultiWave(const board::WaveData& data);
  bool IsIntPositionInWave(engine::Vector2Int position) const override;
  bool IsPartitionInWave(engine::Vector2Int position, bool isVertical) const override;
  engine::Vector2 GetCameraPosition(const board::BoardManager& board, float tileSize) const override;
  void SetSlotsInWaveArea(const board::BoardManager& board) override;
  // Minimum corner and size, in slot positions.
  int minX = 0, minY = 0, width = SlotXNumberInWave, height = SlotYNumberInWave;
};

class WaveManager {
 public:
  explicit WaveManager(FlowContext& ctx) : m_ctx(ctx) {}

  // Level initialisation: waves from the records, targets into their waves, icons shared by kind and colour,
  // and the board's destruction streams wired to the counting. `hasSubTarget` picks the icons' root.
  void Initialize(const board::LevelData& level, bool hasSubTarget);
  void AddWave(std::unique_ptr<Wave> wave);
  void AddMainTarget(TargetType type, int required, ColorLabel color, int waveNo);
  void SetWaveSlots();
  void ProvideTargetElement(board::BoardElement* element);
  void DecreaseMainTargetCount(Wave* wave, MainTarget* target);
  void MoveCameraPositionToWave(int waveNo);
  // The start preview: last wave first, back to the first; then `onFinished` (the start screen).
  void StartWaveCameraMove(std::function<void()> onFinished);
  void TestAchieveAllWaves();
  void Clear();

  Wave* CurrentWave = nullptr;
  std::vector<std::unique_ptr<Wave>> Waves;
  std::deque<MainTargetIcon> TargetIcons;  // deque: targets keep pointers into it
  bool IconsUnderSubTargetRoot = false;
  engine::Observable<engine::Unit> OnClearLevelObservable() { return m_onClearLevel.AsObservable(); }
  engine::Observable<TargetType> OnAchieveMainTargetObservable() { return m_onAchieveMainTarget.AsObservable(); }

  // The board camera position (world units); the window moves its camera from it.
  engine::Vector2 CameraPosition;
  bool IsCameraMoving() const { return m_cameraMoves > 0; }
  // Where counted elements fly: the icon's place converted to the board camera. The HUD sets it.
  std::function<engine::Vector3(const MainTargetIcon&)> IconWorldPosition;
  int FlyingElements() const { return m_flying; }

 private:
  void MoveCamera(engine::Vector2 to, std::function<void()> onDone);
  void MoveCameraToPreviousWaves(Wave* from, std::function<void()> onFinished);
  float TileSize() const;

  FlowContext& m_ctx;
  engine::CompositeDisposable m_provideDisposer;
  engine::CompositeDisposable m_mainTargetDisposer;
  engine::Subject<engine::Unit> m_onClearLevel;
  engine::Subject<TargetType> m_onAchieveMainTarget;
  int m_cameraMoves = 0;
  int m_flying = 0;
  bool m_counting = false;
};

}  // namespace puzzle::flow
