#pragma once
// One-shot pooled effects. The code that wants an effect rents and places it and never returns it: a
// particle effect watches its particles once a frame and goes back to its pool at the first check that
// finds them dead. The particles here are a lifetime (or a looping flag, which never dies), so a headless
// run returns effects on exactly the frames a windowed one does. Plain markers (the comet, the lock mark)
// have no behaviour beyond their pool kind and are returned by whoever placed them.
#include "engine/Disposable.h"
#include "puzzle/board/BoardElement.h"

namespace puzzle::board {
class Piece;
}

namespace puzzle::gimmicks {

// Returns a pooled board element through the board (or straight to its pool without one); a no-op for an
// element already back in its pool.
void ReturnBoardEffect(board::BoardElement* element);

// The stand-in of a particle system with its children: alive while its time runs or while it loops.
struct ParticleLife {
  float duration = 0.5f;
  bool loop = false;
};

class SingleParticleSystem : public board::BoardElement {
 public:
  explicit SingleParticleSystem(board::ObjectType kind = board::ObjectType::None, ParticleLife life = {})
      : m_objectType(kind), m_particleSystem(life) {}
  board::ObjectType GetObjectType() const override { return m_objectType; }
  ParticleLife& ParticleSystem() { return m_particleSystem; }
  bool IsAlive() const { return m_particleSystem.loop || m_elapsed < m_particleSystem.duration - 1e-6f; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  board::ObjectType m_objectType;
  ParticleLife m_particleSystem;
  float m_elapsed = 0;
  bool m_watching = false;
};

class PooledMarker : public board::BoardElement {
 public:
  explicit PooledMarker(board::ObjectType kind = board::ObjectType::None) : m_objectType(kind) {}
  board::ObjectType GetObjectType() const override { return m_objectType; }

 private:
  board::ObjectType m_objectType;
};

// The burst on a swept piece, which follows the piece until the piece leaves the board.
class ColorSweepDestroyEffect : public SingleParticleSystem {
 public:
  using SingleParticleSystem::SingleParticleSystem;
  void FollowPiece(board::Piece* piece);
  engine::CompositeDisposable FollowDisposer;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  board::Piece* m_followed = nullptr;
};

}  // namespace puzzle::gimmicks
