#pragma once
// Capability markers that only the gimmicks read: a piece that stops a travelling line blast.
namespace puzzle::gimmicks {

class IInterceptLineBombExplosion {
 public:
  virtual ~IInterceptLineBombExplosion() = default;
};

}  // namespace puzzle::gimmicks
