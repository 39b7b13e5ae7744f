/*
 * Gives board effects, slot highlights and collector marks their pictures. DecorateBoardEffects
 * registers one callback per template name with the engine's TemplateDecorations service, and
 * those callbacks add sprite renderers or an EffectLook component to the object they receive.
 * EffectLook builds its layers in Awake, restarts its clock in OnEnable and from then on
 * recomputes scale, position and opacity from the elapsed time on every Update. The sprites come
 * from one cache shared by all of them.
 */
#include "app/BoardEffects.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TemplateDecorations.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Renderers.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/SlotEffects.h"
#include "puzzle/gimmicks/BombExplosion.h"

namespace app {

using engine::Color;
using engine::Sprite;
using engine::SpriteRenderer;
using puzzle::board::ObjectType;

namespace {

// Above the order of a picked-up piece, so effects are drawn over pieces being dragged too.
constexpr int kEffectOrder = puzzle::board::Piece::PickedUpOrderInLayer + 50;

SpriteRenderer* Layer(engine::Transform* parent, const char* name, const std::shared_ptr<Sprite>& sprite, int order) {
  auto* go = engine::GameObject::Create(name, parent);
  auto* r = go->AddComponent<SpriteRenderer>();
  r->SetSprite(sprite);
  r->SetSortingOrder(order);
  return r;
}

// The cache is keyed by name alone: the size counts only when the picture is first made, so every
// use of a name should pass the same size. The returned reference stays valid because map nodes do
// not move, and the cache keeps each sprite alive.
const std::shared_ptr<Sprite>& Picture(const char* name, engine::Vector2 size) {
  static std::map<std::string, std::shared_ptr<Sprite>> cache;
  auto& s = cache[name];
  if (!s) s = Sprite::Create(name, size);
  return s;
}

}  // namespace

// Reads `kind` once to choose the layers, so it must be set by then; changing it later would leave
// Apply working on layers made for another kind.
void EffectLook::Awake() {
  switch (kind) {
    case Kind::Blast:
      m_core = Layer(transform(), "Flash", Picture("Effect/flash.png", {128, 128}), kEffectOrder);
      m_ring = Layer(transform(), "Ring", Picture("Effect/ring.png", {128, 128}), kEffectOrder + 1);
      break;
    case Kind::Streak:
      m_core = Layer(transform(), "Streak", Picture("Effect/streak.png", {128, 32}), kEffectOrder);
      break;
    case Kind::Glint:
      m_core = Layer(transform(), "Glint", Picture("Effect/flash.png", {128, 128}), kEffectOrder);
      break;
    case Kind::Sparks:
      m_core = Layer(transform(), "Spark", Picture("Effect/particle.png", {32, 32}), kEffectOrder);
      m_ring = Layer(transform(), "Spark", Picture("Effect/particle.png", {32, 32}), kEffectOrder);
      break;
  }
}

// Setting the clock back lets an object that is enabled again play from its start. The layers from
// Awake must exist already.
void EffectLook::OnEnable() {
  m_time = 0;
  if (kind == Kind::Streak) {
    // A line blast travels along its direction: the streak points that way.
    if (auto* line = gameObject()->GetComponent<puzzle::gimmicks::LineBombExplosion>()) {
      // The direction is read only here, so it has to be set before the object is enabled. (0, 1)
      // gives 90 degrees and (-1, 0) gives 180.
      const float angle = std::atan2(static_cast<float>(line->MoveDirection.y), static_cast<float>(line->MoveDirection.x));
      m_core->transform()->SetLocalEulerAngles({0, 0, angle * 180.0f / engine::Mathf::PI});
    }
  }
  // Applied at once, so the object does not show the last state of an earlier run until the next
  // Update.
  Apply();
}

void EffectLook::Update() {
  m_time += engine::Time::Get().deltaTime;
  Apply();
}

// Computes the whole look from m_time and keeps no other state between frames, so it can be called
// at any moment.
void EffectLook::Apply() {
  // Progress from 0 to 1, held at 1 once the time is up. A duration of zero or less counts as
  // finished, which also avoids the division.
  const float k = duration > 0 ? std::clamp(m_time / duration, 0.0f, 1.0f) : 1.0f;
  const float fade = 1.0f - k;
  auto set = [&](SpriteRenderer* r, float scale, float alpha, engine::Vector3 at = {}) {
    if (!r) return;
    r->transform()->SetLocalScale({scale, scale, 1});
    r->transform()->SetLocalPosition(at);
    r->SetColor({tint.r, tint.g, tint.b, tint.a * alpha});
  };
  switch (kind) {
    // The flash grows from 0.6 to 1.2 and fades by the square, so at half time it has a quarter of
    // its opacity while the ring still has half. The ring's final size follows `reach`: 1.5 gives
    // 0.3 + 1.5 / 1.28 * 2, about 2.64.
    case Kind::Blast:
      set(m_core, 0.6f + 0.6f * k, fade * fade);
      set(m_ring, 0.3f + (reach / 1.28f) * 2.0f * k, fade);
      break;
    // Keeps its size and only dims, from full opacity to 0.4 of the tint's alpha.
    case Kind::Streak:
      set(m_core, 1.2f, 0.4f + 0.6f * fade);
      break;
    // Pulses between scale 0.25 and 0.45 on the raw time, so it goes on past `duration` and does
    // not fade; whatever owns the object has to end it.
    case Kind::Glint:
      set(m_core, 0.35f + 0.1f * std::sin(m_time * 30.0f), 0.9f);
      break;
    // Two sparks fly apart and upwards while shrinking from 0.8 to 0.2, ending at (-0.6, 0.36) and
    // (0.6, 0.48). The unequal heights keep them from mirroring each other.
    case Kind::Sparks: {
      const float d = 0.15f + 0.45f * k;
      set(m_core, 0.6f * fade + 0.2f, fade, {-d, d * 0.6f, 0});
      set(m_ring, 0.6f * fade + 0.2f, fade, {d, d * 0.8f, 0});
      break;
    }
  }
}

namespace {

// A slot's own pictures, made when first shown: the range highlight (shown while its object is active), over
// the tile and under the back layer, and the shine, whose opacity the shine's animator drives, over the pieces.
void DecorateExplosionRange(engine::GameObject* range) {
  auto* r = range->AddComponent<SpriteRenderer>();
  r->SetSprite(Picture("Board/slot_tile.png", {100, 100}));
  r->SetColor({1.0f, 0.62f, 0.25f, 0.75f});
  r->SetSortingOrder(1);
  range->transform()->SetLocalScale({0.95f, 0.95f, 1});
}

void DecorateSlotShine(engine::GameObject* shine) {
  auto* r = shine->AddComponent<SpriteRenderer>();
  r->SetSprite(Picture("Effect/flash.png", {128, 128}));
  // Alpha starts at 0, so the shine is invisible until something raises it.
  r->SetColor({1, 0.97f, 0.8f, 0});
  r->SetSortingOrder(puzzle::board::Piece::DefaultOrderInLayer + 30);
}

// The collector mark's picture hangs on its visible part, moved back up by the half tile that part sits
// below the mark, so the picture's basket lies along the slot's exit edge however the mark is turned.
void DecorateCollectorMark(engine::GameObject* go) {
  auto* mark = go->GetComponent<puzzle::board::CollectorSlotEffect>();
  // Without the component or its visible part there is nothing to hang the picture on, and the
  // mark is left as it is.
  if (!mark || !mark->m_child) return;
  auto* picture = engine::GameObject::Create("Picture", mark->m_child);
  picture->transform()->SetLocalPosition({0, 0.5f, 0});
  picture->transform()->SetLocalScale({0.95f, 0.95f, 1});
  auto* r = picture->AddComponent<SpriteRenderer>();
  r->SetSprite(Picture("Board/CollectorSlotEffect.png", {100, 100}));
  r->SetSortingOrder(2);
}

}  // namespace

void DecorateBoardEffects(engine::Engine& engine) {
  using Kind = EffectLook::Kind;
  // An existing service is reused, so decorations registered under other names are kept.
  auto* decorations = engine.GetService<engine::TemplateDecorations>();
  if (!decorations) decorations = engine.SetService(std::make_shared<engine::TemplateDecorations>());
  decorations->Set(puzzle::board::Slot::kExplosionRangeDecorationName, DecorateExplosionRange);
  decorations->Set(puzzle::board::Slot::kShineDecorationName, DecorateSlotShine);
  decorations->Set(puzzle::board::BoardTemplateName(ObjectType::CollectorSlotEffect), DecorateCollectorMark);
  auto look = [&](ObjectType type, Kind kind, float reach, float duration, Color tint) {
    // The settings are captured by value because the stored callback runs after this function has
    // returned.
    decorations->Set(puzzle::board::BoardTemplateName(type), [=](engine::GameObject* go) {
      auto* l = go->AddComponent<EffectLook>();
      l->kind = kind;
      l->reach = reach;
      l->duration = duration;
      l->tint = tint;
    });
  };
  const Color warm{1, 0.9f, 0.6f, 1};
  // Only Blast uses `reach` in Apply, so for the other kinds that number has no visible effect.
  look(ObjectType::MiniCrossBombExplosion, Kind::Blast, 1.0f, 0.3f, warm);
  look(ObjectType::MiddleBombExplosion, Kind::Blast, 1.5f, 0.35f, warm);
  look(ObjectType::LargeBombExplosion, Kind::Blast, 2.5f, 0.45f, {1, 0.75f, 0.5f, 1});
  look(ObjectType::MissileBombExplosion, Kind::Glint, 0.5f, 0.3f, {1, 1, 1, 1});
  look(ObjectType::MissileHitEffect, Kind::Blast, 0.6f, 0.25f, {1, 1, 1, 1});
  look(ObjectType::LineBombExplosion, Kind::Streak, 1.0f, 0.4f, {1, 1, 0.85f, 1});
  look(ObjectType::ColorSweepBombDetonateEffect, Kind::Blast, 3.0f, 0.5f, {0.85f, 0.75f, 1, 1});
  look(ObjectType::ColorSweepBombGenerateTrailer, Kind::Glint, 0.5f, 0.5f, {0.9f, 0.8f, 1, 1});
  look(ObjectType::SubTargetRewardMoveCountTrailer, Kind::Glint, 0.5f, 0.5f, {0.7f, 0.95f, 1, 1});
  look(ObjectType::SubRewardGenerateCometEffect, Kind::Glint, 0.5f, 0.5f, {1, 0.95f, 0.6f, 1});
  look(ObjectType::BombToSpecialGaugeEffect, Kind::Glint, 0.5f, 0.5f, {1, 0.8f, 0.4f, 1});
  look(ObjectType::TargetCollectEffect, Kind::Glint, 0.5f, 0.5f, {1, 1, 1, 1});
  const std::pair<ObjectType, Color> pieces[] = {
      {ObjectType::WhiteNormalPieceDestroyEffect, {1, 1, 1, 1}},
      {ObjectType::BlackNormalPieceDestroyEffect, {0.75f, 0.55f, 0.95f, 1}},
      {ObjectType::RedNormalPieceDestroyEffect, {1, 0.45f, 0.45f, 1}},
      {ObjectType::BlueNormalPieceDestroyEffect, {0.5f, 0.7f, 1, 1}},
      {ObjectType::YellowNormalPieceDestroyEffect, {1, 0.9f, 0.4f, 1}},
      {ObjectType::GreenNormalPieceDestroyEffect, {0.5f, 0.95f, 0.5f, 1}}};
  // The six piece colours share one motion and differ in tint alone.
  for (const auto& [type, tint] : pieces) look(type, Kind::Sparks, 0.5f, 0.35f, tint);
  look(ObjectType::BoxDestroyEffect, Kind::Sparks, 0.5f, 0.35f, {0.85f, 0.6f, 0.35f, 1});
}

}  // namespace app
