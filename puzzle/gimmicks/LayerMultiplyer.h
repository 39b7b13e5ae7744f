#pragma once
// The spreading cycle shared by the layers that grow over the board (weed, spiderweb): after each move one
// layer spreads, and further spreading stays on unless one of those layers was destroyed in the meantime;
// when the board rests, a last spread runs (none if one was destroyed) and the cycle resets. Each kind says
// how one spread picks its slot.
#include "engine/Disposable.h"

namespace puzzle::gimmicks {

class LayerMultiplyer {
 public:
  virtual ~LayerMultiplyer() = default;
  void Initialize();
  void OnConsumeMove();
  void OnBoardStable();
  void DisableMultiplyIfDestroyed() {
    if (IsDestroyed) IsMultiply = false;
  }
  void Clear() { m_disposer.Clear(); }

  bool IsMultiply = false;
  bool IsDestroyed = false;

 protected:
  // One spread, when `IsMultiply` allows it.
  virtual void MultiplyOne() = 0;

 private:
  engine::CompositeDisposable m_disposer;
};

}  // namespace puzzle::gimmicks
