#pragma once
// What the game may ask of the display: the frame pacing (a frame at every refresh, or at every second
// one), whether the screen may dim while the game runs, and drawing the scene's cameras into a smaller
// target that is then stretched onto the screen (the user interface stays at full resolution). The window
// backend registers both as engine services; the headless backend registers the reduced target too, so a
// screenshot shows what the window shows.
namespace engine {

class Camera;

class IDisplaySettings {
 public:
  virtual ~IDisplaySettings() = default;
  // 1: a frame at every refresh of the display; 2: at every second refresh.
  virtual void SetVSyncCount(int count) = 0;
  // True: the screen never dims while the game runs.
  virtual void SetScreenNeverSleep(bool flag) = 0;
};

class IReducedResolutionRenderer {
 public:
  virtual ~IReducedResolutionRenderer() = default;
  // Renders `camera` into a target of this size from now on; false when it cannot.
  virtual bool SetRenderTarget(Camera* camera, int width, int height) = 0;
  virtual void ReleaseRenderTarget(Camera* camera) = 0;
};

}  // namespace engine
