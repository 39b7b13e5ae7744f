#pragma once
// The level scene's cameras, dim filter and background. MainCamera keeps the cameras the scene draws with
// (board, interface, front pieces, screen effects, theatre) and converts positions between them, so an
// effect that flies from the interface lands where the board camera shows it; it also moves the front-piece
// and screen-effect cameras with the board camera. BlackFilter is the counted dimming layer over the board:
// dark while any user holds it, fading in at the first and out after the last. BackgroundImage picks the
// level's background picture address.
#include <functional>
#include <string>

#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "puzzle/board/LevelData.h"
#include "puzzle/gimmicks/GimmickServices.h"

namespace engine {
class Camera;
}

namespace puzzle::flow {

class MainCamera {
 public:
  // Handles: the level's cameras go with their scene while the camera link may still run a frame.
  engine::Handle<engine::Camera> m_mainCamera;
  engine::Camera* m_UICamera = nullptr;
  engine::Handle<engine::Camera> m_screenEffectCamera;
  engine::Handle<engine::Camera> m_frontPieceCamera;
  engine::Camera* m_theaterCamera = nullptr;
  engine::Vector2 m_systemCanvasSize;  // the system canvas rectangle's size

  // The interface camera; when none is set, the camera of the object tagged "UICamera", found once.
  engine::Camera* UICamera();
  engine::Vector3 UIToDefault(engine::Vector3 uiLayerObjectPosition);
  engine::Vector3 TheaterToDefault(engine::Vector3 position);
  engine::Vector3 UIToScreenEffect(engine::Vector3 screenEffectPos);
  // Relative to the system canvas's centre, over a board-camera world position.
  engine::Vector3 WorldToSystemCanvas(engine::Vector3 worldPosition) const;
  // Each frame in which the board camera moved, the front-piece and screen-effect cameras follow it.
  void StartCameraLink();
  void StopCameraLink() { m_link.Dispose(); }

 private:
  engine::Subscription m_link;
  engine::Vector3 m_lastPosition;
  bool m_hasLast = false;
};

// The counted dimming filter; also the gimmicks' filter service (their activation and release pair up).
class BlackFilter : public gimmicks::IBlackFilter {
 public:
  float m_alpha = 0.3f;  // opacity while dark, between 0 and 1
  int ActiveCount = 0;
  bool IsActive() const { return ActiveCount > 0; }
  // The filter image's current opacity and whether it is shown.
  float Alpha = 0;
  bool IsShown = false;

  void Initialize();
  void Activate(float duration) override;
  void Deactivate(float duration);
  void Release(float duration) override { Deactivate(duration); }
  void ForceDeactivate();

 private:
  void FadeTo(float alpha, float duration);
};

// The screen cover of a retry: a wipe that covers the screen (fade out) and uncovers it (fade in). The scene
// flow's fade serves it when it is there; until then a timed cover whose opacity the view draws.
struct FadeSettings {
  std::string wipe = "Wipe/Wipe_Fruits";
  std::string maskTexture;
  float duration = 1.0f;
};

class IScreenFade {
 public:
  virtual ~IScreenFade() = default;
  // `done` runs once the screen is fully covered (out) or uncovered (in).
  virtual void FadeOut(const FadeSettings& settings, std::function<void()> done) = 0;
  virtual void FadeIn(const FadeSettings& settings, std::function<void()> done) = 0;
  static IScreenFade& Instance();
};

class TimedScreenFade : public IScreenFade {
 public:
  void FadeOut(const FadeSettings& settings, std::function<void()> done) override;
  void FadeIn(const FadeSettings& settings, std::function<void()> done) override;
  float CoverAlpha = 0;  // 0 uncovered .. 1 covered
  std::string Wipe;      // the wipe running or last run

 private:
  void Run(float to, const FadeSettings& settings, std::function<void()> done);
  int m_run = 0;
};

class BackgroundImage {
 public:
  std::string m_grass1SpriteAssetReference = "Puzzle/grass1";
  // The address of the level's picture: the default one for an empty name, else "Puzzle/" and the name
  // with every ".png" taken out.
  static std::string AddressOf(const board::LevelData& level, const std::string& defaultAddress);
  void ChangeImage(const board::LevelData& level) { ImageAddress = AddressOf(level, m_grass1SpriteAssetReference); }
  std::string ImageAddress;
};

}  // namespace puzzle::flow
