#pragma once
// Bases of the layers that sit with a piece: covering front layers put on a piece (box, tape, spiderweb)
// and back layers under a slot's piece (weed, newspaper, river). Their kinds belong to the gimmicks; the
// board holds them through these bases and tests their capabilities.
#include "puzzle/board/BoardElement.h"
#include "puzzle/board/Capabilities.h"

namespace puzzle::board {

class FrontLayer : public BoardElement, public UnstableElementBase {
 public:
  // Prepares the layer after its durability is set.
  virtual void Initialize() {}
  // Whether a piece under the layer in its current layer state can match.
  virtual bool IsStateMatchable() const { return true; }
};

class BackLayer : public BoardElement, public UnstableElementBase {
 public:
  virtual void Initialize() {}
};

}  // namespace puzzle::board
