#pragma once
// Told by the scene transition manager just before it destroys the stage object holding the component,
// so the component can give back what it made through the asset system.
namespace foundation {

class IBeforeDestroyEventHandler {
 public:
  virtual ~IBeforeDestroyEventHandler() = default;
  virtual void OnBeforeDestroy() = 0;
};

}  // namespace foundation
