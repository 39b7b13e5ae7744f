#pragma once
// The spark a detonated bomb sends to the special gauge: a pooled board effect that holds the board
// unstable from its start until it has gone, so no stable board (and no colour-sweep placing) comes while
// gauge points are on their way. It starts where the bomb stands, flies to the gauge's place on screen and,
// on arrival, hands the points over; a moment later it leaves the board and goes back to its pool.
#include <functional>

#include "engine/Math.h"
#include "engine/tween/Tween.h"
#include "puzzle/gimmicks/BombExplosion.h"

namespace puzzle::flow {

class BombToSpecialGaugeEffect : public gimmicks::UnstableEffect {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::BombToSpecialGaugeEffect; }

  // Registers the effect's template and pool with the board's pools (once; later calls do nothing).
  static void CreatePool();

  // `from`: the bomb's world position; `to`: the gauge's, in the board camera's world (its depth is taken
  // from `from`). `onArrive` adds the points.
  void Initialize(engine::Vector3 from, engine::Vector3 to, std::function<void()> onArrive);

  float m_moveDuration = 0.4f;
  engine::Ease m_moveEase = engine::Ease::InQuad;
  float m_stayDuration = 0.1f;
  int Flights = 0;  // flights begun by this pooled object, for the pool's reuse to be seen

 protected:
  void OnDisable() override;

 private:
  void Leave();
  engine::Tween m_move;
  engine::Tween m_stay;
};

}  // namespace puzzle::flow
