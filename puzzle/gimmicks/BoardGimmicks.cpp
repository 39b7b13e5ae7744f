/*
 * Sets up the bomb gimmicks on a board scene and answers the board's gimmick calls. Installing
 * reads the settings, registers templates and pools for the bomb, blast and effect kinds, puts the
 * managers on the scene's root and then publishes the service. The service looks its managers up
 * through Instance() at call time, so a call made without one does nothing or returns 0. Its own
 * state is two count maps, one growing as bombs are generated, the other as the detonation counter
 * is emptied into it.
 */
#include "puzzle/gimmicks/BoardGimmicks.h"

#include "engine/Cast.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/gimmicks/Bomb.h"
#include "puzzle/gimmicks/BombComboManager.h"
#include "puzzle/gimmicks/BombExplosion.h"
#include "puzzle/gimmicks/BombExplosionManager.h"
#include "puzzle/gimmicks/ColorSweepBomb.h"
#include "puzzle/gimmicks/DetonateCounter.h"
#include "puzzle/gimmicks/GimmickSettings.h"
#include "puzzle/gimmicks/LayerGimmicks.h"
#include "puzzle/gimmicks/MiniCrossAndMissileBomb.h"
#include "puzzle/gimmicks/SingleParticleSystem.h"

namespace puzzle::gimmicks {

void BoardGimmicks::ClearForLevel() {
  CollectDetonations();
  if (auto* m = BombExplosionManager::Instance()) m->Clear();
  if (auto* c = BombComboManager::Instance()) c->Initialize();
}

void BoardGimmicks::CollectDetonations() {
  if (auto* counter = DetonateCounter::Instance()) {
    // Counts are moved, not copied: 3 new detonations on top of 5 give 8, and the clear below
    // keeps a second call from adding the same 3 again.
    for (const auto& [name, count] : counter->DetonateCount) BombsDetonated[name] += count;
    counter->DetonateCount.clear();
  }
}

void BoardGimmicks::ResetBombCombo() {
  if (auto* c = BombComboManager::Instance()) c->Initialize();
}

int BoardGimmicks::GetNewComboID() {
  auto* c = BombComboManager::Instance();
  // IDs handed out by the manager start at 1, so 0 stays apart from them; it is also the ID a bomb
  // holds after Initialize.
  return c ? c->GetNewComboID() : 0;
}

bool BoardGimmicks::IsColorSweepBomb(const board::Piece* piece) const {
  return engine::CachedCast<const ColorSweepBomb>(piece) != nullptr;
}

bool BoardGimmicks::ArmColorSweep(board::Piece* piece, board::Slot* partner) {
  auto* bomb = engine::CachedCast<ColorSweepBomb>(piece);
  if (!bomb) return false;
  // The partner is set before the test below, so a bomb that is refused there keeps it as its
  // target. A true result means the destruction has started.
  bomb->SetDestroyTarget(partner);
  if (!bomb->IsDetonatable()) return false;
  bomb->StartDestroy();
  return true;
}

void BoardGimmicks::OnPieceGenerated(board::Piece* piece, const board::PieceInfo&) {
  if (!piece) return;
  const std::string name = BombObjectTypeName(piece->GetObjectType());
  // Kinds that are no bomb have an empty name and are not counted; a kind's first bomb starts from
  // a zero entry.
  if (!name.empty()) ++BombsMade[name];
}

namespace {

template <typename T, typename... Args>
void Register(board::ObjectPoolManager& pools, ObjectType type, Args... args) {
  auto& e = engine::Engine::Current();
  const std::string name = board::BoardTemplateName(type);
  // An existing template is kept with the arguments it captured first, so installing again with
  // another effect lifetime does not change it. The arguments are captured by value because the
  // template runs after this call has returned.
  if (!e.HasTemplate(name))
    e.RegisterTemplate(name, [name, args...](engine::Transform* parent) {
      auto* go = engine::GameObject::Create(name, parent);
      go->AddComponent<T>(args...);
      return go;
    });
  if (!pools.Pool(type)) pools.CreatePoolNow({type, name});
}

}  // namespace

BoardGimmicks& InstallGimmicks(board::BoardScene& scene, const std::string& settingsPath) {
  // Has to come before the registrations, because the effect lifetime read below is copied into
  // the templates.
  if (!settingsPath.empty()) LoadGimmickSettingsFile(settingsPath);
  auto& pools = *scene.pools;
  using O = ObjectType;
  Register<HorizontalBomb>(pools, O::HorizontalBomb);
  Register<VerticalBomb>(pools, O::VerticalBomb);
  Register<TripleCrossLineBomb>(pools, O::TripleCrossLineBomb);
  Register<MiddleBomb>(pools, O::MiddleBomb);
  Register<LargeBomb>(pools, O::LargeBomb);
  Register<MiniCrossAndMissileBomb>(pools, O::MiniCrossAndMissileBomb);
  Register<ColorSweepBomb>(pools, O::ColorSweepBomb);
  Register<LineBombExplosion>(pools, O::LineBombExplosion);
  Register<MiddleBombExplosion>(pools, O::MiddleBombExplosion);
  Register<LargeBombExplosion>(pools, O::LargeBombExplosion);
  Register<MiniCrossBombExplosion>(pools, O::MiniCrossBombExplosion);
  Register<MissileBombExplosion>(pools, O::MissileBombExplosion);
  // The first kind picks the pool and template, the second goes to the constructor, since one
  // class serves several kinds.
  Register<ComboTelop>(pools, O::LowComboTelop, O::LowComboTelop);
  Register<ComboTelop>(pools, O::MiddleComboTelop, O::MiddleComboTelop);
  Register<ComboTelop>(pools, O::HighComboTelop, O::HighComboTelop);
  Register<PooledMarker>(pools, O::ColorSweepParticle, O::ColorSweepParticle);
  Register<PooledMarker>(pools, O::ColorSweepLockEffect, O::ColorSweepLockEffect);
  Register<PooledMarker>(pools, O::ColorSweepBombGenerateTrailer, O::ColorSweepBombGenerateTrailer);
  const ParticleLife life{GimmickSettings::Instance().OneShotEffectLifetime, false};
  Register<SingleParticleSystem>(pools, O::MissileHitEffect, O::MissileHitEffect, life);
  Register<SingleParticleSystem>(pools, O::ColorSweepBombDetonateEffect, O::ColorSweepBombDetonateEffect, life);
  Register<SingleParticleSystem>(pools, O::ColorSweepMixScreenEffect, O::ColorSweepMixScreenEffect, life);
  Register<ColorSweepDestroyEffect>(pools, O::NormalPieceDestroyEffectByColorSweepBomb, O::NormalPieceDestroyEffectByColorSweepBomb, life);
  Register<ColorSweepDestroyEffect>(pools, O::ColorSweepMixPieceDestroyEffect, O::ColorSweepMixPieceDestroyEffect, life);

  auto* root = scene.root;
  if (!root->GetComponent<BombExplosionManager>()) root->AddComponent<BombExplosionManager>();
  if (!root->GetComponent<BombComboManager>()) root->AddComponent<BombComboManager>();
  if (!root->GetComponent<DetonateCounter>()) root->AddComponent<DetonateCounter>();
  auto service = std::make_shared<BoardGimmicks>();
  // The returned reference stays valid only while the engine or the layers' service holds the
  // shared pointer.
  auto* raw = service.get();
  auto& e = engine::Engine::Current();
  // With the layers installed first, their service passes the bomb calls on to this one.
  if (auto* layers = engine::CachedCast<LayerBoardGimmicks>(e.GetService<board::IBoardGimmicks>()))
    layers->bombs = service;
  else
    e.SetService<board::IBoardGimmicks>(service);
  return *raw;
}

}  // namespace puzzle::gimmicks
