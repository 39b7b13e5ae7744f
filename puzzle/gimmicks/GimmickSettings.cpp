/*
 * Reads the tuning values of bombs and missiles from JSON text and keeps them as a service of the
 * current engine. ReadGimmickSettings() starts from a fresh object with its defaults and returns
 * it only if every known key present passes its checks. LoadGimmickSettingsFile() copies that
 * result over the shared object that Instance() hands out, so a bad file leaves the values in use
 * as they were.
 */
#include "puzzle/gimmicks/GimmickSettings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <type_traits>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace puzzle::gimmicks {

// A type without an entry has power 0, and AddImpact() drops a push whose remaining power is 0 or
// less.
float GimmickSettings::ImpactPower(BombExplosionType type) const {
  auto it = ExplosionImpactPowers.find(type);
  return it == ExplosionImpactPowers.end() ? 0.0f : it->second;
}

// The settings are made with default values on first use, so callers work without a settings file;
// each engine holds its own.
GimmickSettings& GimmickSettings::Instance() {
  auto& e = engine::Engine::Current();
  if (auto* s = e.GetService<GimmickSettings>()) return *s;
  return *e.SetService(std::make_shared<GimmickSettings>());
}

namespace {
// Accepts a type as a whole number from 0 to 7 or as its exact name; 8, -1, 2.0 or "mini" gives
// none.
std::optional<BombExplosionType> ExplosionTypeFromJson(const nlohmann::json& j) {
  if (j.is_number_integer()) {
    const int v = j.get<int>();
    if (v >= 0 && v <= 7) return static_cast<BombExplosionType>(v);
    return std::nullopt;
  }
  if (!j.is_string()) return std::nullopt;
  static const std::pair<const char*, BombExplosionType> names[] = {
      {"None", BombExplosionType::None},   {"Missile", BombExplosionType::Missile}, {"Mini", BombExplosionType::Mini},
      {"MiniCross", BombExplosionType::MiniCross}, {"Small", BombExplosionType::Small},
      {"Middle", BombExplosionType::Middle}, {"Large", BombExplosionType::Large}, {"Line", BombExplosionType::Line}};
  for (auto& [n, t] : names)
    if (j.get<std::string>() == n) return t;
  return std::nullopt;
}

// False means a bad value, not an absent one: a missing key returns true and leaves the default in
// `out`.
template <typename T>
bool ReadNumber(const nlohmann::json& doc, const char* key, T& out) {
  if (!doc.contains(key)) return true;
  const auto& value = doc[key];
  if (!value.is_number()) {
    engine::Log::Error("bomb settings: {} is not a number", key);
    return false;
  }
  if constexpr (std::is_integral_v<T>) {
    // A count outside its type cannot be converted, so it is refused.
    const double d = value.get<double>();
    // Compared as a double before any conversion: for a 32-bit int, 3000000000 is refused here,
    // while 2.7 passes and is cut to 2 below.
    if (!(d >= std::numeric_limits<T>::min() && d <= std::numeric_limits<T>::max())) {
      engine::Log::Error("bomb settings: {} lies outside {} to {}", key, std::numeric_limits<T>::min(),
                         std::numeric_limits<T>::max());
      return false;
    }
    out = value.is_number_integer() ? static_cast<T>(value.get<std::int64_t>()) : static_cast<T>(d);
  } else {
    out = value.get<T>();
  }
  return true;
}
}  // namespace

std::optional<GimmickSettings> ReadGimmickSettings(std::string_view text) {
  // With exceptions turned off, broken or empty text comes back as a discarded value, which the
  // next test catches.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("bomb settings: not a JSON object");
    return std::nullopt;
  }
  GimmickSettings s;
  if (doc.contains("m_explosionImpactDatas")) {
    const auto& rows = doc["m_explosionImpactDatas"];
    if (!rows.is_array()) {
      engine::Log::Error("bomb settings: m_explosionImpactDatas is not a list");
      return std::nullopt;
    }
    // A list replaces the default powers as a whole, so a type it leaves out has power 0 even if
    // it had a default. If a type is listed twice, the last row wins.
    s.ExplosionImpactPowers.clear();
    for (const auto& r : rows) {
      auto type = r.is_object() && r.contains("m_explosionType") ? ExplosionTypeFromJson(r["m_explosionType"]) : std::nullopt;
      if (!type || !r.contains("m_impactPower") || !r["m_impactPower"].is_number()) {
        engine::Log::Error("bomb settings: impact row {} needs m_explosionType and m_impactPower", r.dump());
        return std::nullopt;
      }
      s.ExplosionImpactPowers[*type] = r["m_impactPower"].get<float>();
    }
  }
  // The chain stops at the first bad value, so it logs one error at most; values already read sit
  // in the local `s` and are dropped with it.
  bool ok = ReadNumber(doc, "ExplosionImpactPowerRate", s.ExplosionImpactPowerRate) &&
            ReadNumber(doc, "ExplosionImpactVelocityAttenuationLevelPerFrame", s.ExplosionImpactVelocityAttenuationLevelPerFrame) &&
            ReadNumber(doc, "m_lineBombExplosionSpeed", s.m_lineBombExplosionSpeed) &&
            ReadNumber(doc, "LineExplosionTravelTiles", s.LineExplosionTravelTiles) &&
            ReadNumber(doc, "MiddleExplosionLifetime", s.MiddleExplosionLifetime) &&
            ReadNumber(doc, "LargeExplosionLifetime", s.LargeExplosionLifetime) &&
            ReadNumber(doc, "MiniCrossExplosionLifetime", s.MiniCrossExplosionLifetime) &&
            ReadNumber(doc, "MissileExplosionLifetime", s.MissileExplosionLifetime) &&
            ReadNumber(doc, "m_initialSpeed", s.m_initialSpeed) && ReadNumber(doc, "m_acceleration", s.m_acceleration) &&
            ReadNumber(doc, "m_turnSpeed", s.m_turnSpeed) && ReadNumber(doc, "m_visualAng", s.m_visualAng) &&
            ReadNumber(doc, "LiftoffDuration", s.LiftoffDuration) &&
            ReadNumber(doc, "m_cometMoveDuration", s.m_cometMoveDuration) &&
            ReadNumber(doc, "m_cometGenerateInterval", s.m_cometGenerateInterval) &&
            ReadNumber(doc, "m_waitAfterComet", s.m_waitAfterComet) &&
            ReadNumber(doc, "m_middleComboCount", s.m_middleComboCount) &&
            ReadNumber(doc, "m_highComboCount", s.m_highComboCount) &&
            ReadNumber(doc, "ComboTelopDuration", s.ComboTelopDuration) &&
            ReadNumber(doc, "OneShotEffectLifetime", s.OneShotEffectLifetime);
  if (!ok) return std::nullopt;
  if (doc.contains("m_cometEasing")) {
    auto ease = doc["m_cometEasing"].is_string() ? engine::EaseFromName(doc["m_cometEasing"].get<std::string>()) : std::nullopt;
    if (!ease) {
      engine::Log::Error("bomb settings: unknown m_cometEasing {}", doc["m_cometEasing"].dump());
      return std::nullopt;
    }
    s.m_cometEasing = *ease;
  }
  // Tested on the final values, so a default speed is held to the same rule as one from the text;
  // exactly 0 is refused too.
  if (s.m_lineBombExplosionSpeed <= 0 || s.m_initialSpeed <= 0) {
    engine::Log::Error("bomb settings: blast and missile speeds must be above 0");
    return std::nullopt;
  }
  return s;
}

bool LoadGimmickSettingsFile(const std::string& path) {
  auto text = engine::Files::ReadFile(path);
  if (!text) {
    engine::Log::Error("bomb settings: cannot read {}", path);
    return false;
  }
  auto s = ReadGimmickSettings(*text);
  if (!s) return false;
  // Assigned into the existing object, so references taken from Instance() stay valid and see the
  // new values. Keys missing from this file go back to their defaults, not to the values of an
  // earlier load.
  GimmickSettings::Instance() = *s;
  return true;
}

}  // namespace puzzle::gimmicks
