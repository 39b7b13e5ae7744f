#pragma once
// The outward push of pieces around a blast. A push is a displacement with a velocity that a constant pull
// draws back home: the piece flies out, slows, returns and stops as it passes its home. A piece keeps its
// pushes in a small component on its object, which moves a child transform (the piece's picture holder)
// every physics step, so the push never disturbs the piece's own position in its slot. Being only the
// picture's, pushes are not made in an engine that draws no frame.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "puzzle/board/BoardTypes.h"

namespace puzzle::board {
class Piece;
}

namespace puzzle::gimmicks {

using engine::Vector2;
using engine::Vector3;

class GimmickSettings;

class BombExplosionImpactGap {
 public:
  // `direction` away from the blast (normalised here); `level` is the power left at the piece.
  BombExplosionImpactGap(Vector3 direction, float level);
  // One physics step of the push.
  void UpdatePerFrame();
  void UpdatePerFrame(const GimmickSettings& settings);

  Vector3 Offset;
  Vector3 Velocity;
  bool IsDone = false;
};

// The pushes of one piece; added to the piece's object on its first push.
class PieceImpactGaps : public engine::Component {
 public:
  std::vector<BombExplosionImpactGap> BombExplosionImpactGaps;
  // The child moved by the pushes (made on first use).
  engine::Transform* ImpactGapTransform();
  // Adds a push; without any the component rests, so pushes go through here to wake it.
  void AddGap(const BombExplosionImpactGap& gap);

 protected:
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  engine::Transform* m_impactGapTransform = nullptr;
  engine::Handle<board::Piece> m_piece;  // the piece on this object, found once
};

// The push of one piece by a blast at `center` with power `powerLevel`; ignored for pieces that are not
// damageable, carry a front layer, are missile bombs, are tough durable pieces or main-target durables, or
// are in a state that does not take pushes.
void AddExplosionImpact(board::Piece* piece, Vector2 center, float powerLevel);

// Pushes every piece of the current wave away from `position` with the impact power of `type`.
void AddImpactToPieces(board::BombExplosionType type, Vector3 position);

}  // namespace puzzle::gimmicks
