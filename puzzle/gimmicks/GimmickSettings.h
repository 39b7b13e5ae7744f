#pragma once
// The tuning values of the bombs, their blasts, the missile and the colour sweep, read from content data
// ("board/bomb_settings.json") at start with the defaults below. One instance lives in the engine's service
// registry, so each test's engine starts from the defaults.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/tween/Ease.h"
#include "puzzle/board/BoardTypes.h"

namespace puzzle::gimmicks {

using board::BombExplosionType;

struct GimmickSettings {
  // Impact power per explosion kind; a later row of the data for the same kind replaces an earlier one.
  std::map<BombExplosionType, float> ExplosionImpactPowers{{BombExplosionType::Missile, 2.0f},
                                                           {BombExplosionType::MiniCross, 2.0f},
                                                           {BombExplosionType::Middle, 3.0f},
                                                           {BombExplosionType::Large, 4.0f},
                                                           {BombExplosionType::Line, 1.5f}};
  float ExplosionImpactPowerRate = 0.05f;
  float ExplosionImpactVelocityAttenuationLevelPerFrame = 0.25f;

  float m_lineBombExplosionSpeed = 30.0f;  // board units per second
  float LineExplosionTravelTiles = 12.0f;  // how far a line blast flies before its animation ends
  float MiddleExplosionLifetime = 0.4f;    // seconds the area blasts' particles live
  float LargeExplosionLifetime = 0.5f;
  float MiniCrossExplosionLifetime = 0.3f;
  float MissileExplosionLifetime = 0.3f;

  float m_initialSpeed = 4.0f;   // units per second
  float m_acceleration = 30.0f;  // units per second, per second
  float m_turnSpeed = 12.0f;     // degrees per physics step
  float m_visualAng = 90.0f;     // degrees between the sprite's nose and +x
  float LiftoffDuration = 0.3f;  // seconds of the "Liftoff" clip

  float m_cometMoveDuration = 0.3f;
  float m_cometGenerateInterval = 0.02f;
  engine::Ease m_cometEasing = engine::Ease::InQuad;
  float m_waitAfterComet = 0.1f;

  int m_middleComboCount = 3;
  int m_highComboCount = 5;
  float ComboTelopDuration = 0.8f;

  float OneShotEffectLifetime = 0.5f;  // seconds a pooled particle effect plays

  float ImpactPower(BombExplosionType type) const;

  // The values in the current engine (defaults until Load replaces them).
  static GimmickSettings& Instance();
};

// Reads the settings object; members left out keep their defaults. A malformed text is logged and gives none.
std::optional<GimmickSettings> ReadGimmickSettings(std::string_view json);
// Reads the file into the current engine's settings; false (logged, settings unchanged) when it is unusable.
bool LoadGimmickSettingsFile(const std::string& path);

}  // namespace puzzle::gimmicks
