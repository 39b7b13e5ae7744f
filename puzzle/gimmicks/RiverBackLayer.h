#pragma once
// The river: a chain of permanent back layers that works as a conveyor. After every spent move each piece
// on a river moves one tile downstream and the piece on the downstream end (the head) goes round to the
// upstream end. The river list keeps the tiles, counts the slides owed, runs them once the river is at rest
// and gives each tile its straight or corner picture when the board is built. Walks along a river stop at
// a tile without a source direction, at a slot without a river tile and at a slot already visited, so a
// malformed chain ends instead of looping.
#include <string>
#include <vector>

#include "engine/Disposable.h"
#include "puzzle/board/Direction.h"
#include "puzzle/gimmicks/WeedBackLayer.h"

namespace puzzle::gimmicks {

class RiverBackLayer : public GimmickBackLayer {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::RiverBackLayer; }
  board::BackLayerType GetBackLayerType() const override { return board::BackLayerType::River; }
  bool IsHideBottomLayer() const override { return true; }
  using GimmickBackLayer::Initialize;
  void Initialize(engine::Vector2Int position, board::Direction::Type sourceDirection) {
    Position = position;
    SourceDirection = sourceDirection;
    Sprite.clear();
  }
  virtual bool IsHead() const { return false; }

  // The piece moving into this tile comes from Position - the direction's vector.
  board::Direction::Type SourceDirection = board::Direction::Type::Null;
  engine::Vector2Int Position;
  // The tile picture: "vertical", "horizontal", "UL", "UR", "DL", "DR"; empty until chosen.
  std::string Sprite;
};

class RiverHeadBackLayer : public RiverBackLayer {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::RiverHeadBackLayer; }
  board::BackLayerType GetBackLayerType() const override { return board::BackLayerType::RiverHead; }
  bool IsHead() const override { return true; }
};

class RiverList {
 public:
  void Initialize();
  void AddRiver(RiverBackLayer* river);
  void SlideAll();
  void Clear();
  void ChangeSprites();
  // The physics-step check: slides when one is owed, the wait is over and the river is at rest.
  void FixedStep(float deltaTime);
  bool IsSlideOwed() const { return !RiverHeads.empty() && SlideCount > 0; }

  int SlideCount = 0;
  float Wait = 0;
  std::vector<RiverHeadBackLayer*> RiverHeads;
  std::vector<RiverBackLayer*> Rivers;

 private:
  void AddSlideCount();
  void SlideOne(RiverHeadBackLayer* head);
  engine::CompositeDisposable m_disposer;
};

}  // namespace puzzle::gimmicks
