/*
 * Hands out board objects by kind and takes them back for reuse. Each kind has its own pool built
 * on a named template. Rent uses up the instances returned lately, then those set aside by Keep,
 * and only then instantiates a new one. The Convert functions turn the board's own enums into pool
 * kinds, with None for a value that has no kind. CreatePoolNow refuses None, so renting it yields
 * null and callers have to test the result.
 */
#include "puzzle/board/ObjectPool.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/board/FallDirectionIndicator.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/PieceGenerator.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/SlotEffects.h"
#include "puzzle/board/SlotPartition.h"

namespace puzzle::board {

std::string BoardTemplateName(ObjectType type) { return "Board." + std::to_string(static_cast<int>(type)); }

// The lookup reads m_template because the parameter has been moved from by then, so m_template
// must be declared ahead of m_factory. A null factory is allowed: Rent then instantiates by name.
SceneObjectPool::SceneObjectPool(std::string templateName)
    : m_template(std::move(templateName)), m_factory(engine::Engine::Current().FindTemplate(m_template)) {}

// Both lists are queues read through a head index, so the instance returned first leaves first and
// taking one shifts no elements.
engine::Component* SceneObjectPool::Rent() {
  while (m_next < m_idle.size()) {
    engine::Component* c = m_idle[m_next++].Get();
    // Once the last entry is taken, list and head are reset together, before the null test, so the
    // queue is consistent whichever way the loop goes on.
    if (m_next == m_idle.size()) {
      m_idle.clear();
      m_next = 0;
    }
    if (!c) continue;  // destroyed while idle
    c->gameObject()->SetActive(true);
    return c;
  }
  auto& e = engine::Engine::Current();
  while (m_nextKept < m_kept.size()) {
    engine::Component* c = m_kept[m_nextKept++].Get();
    if (m_nextKept == m_kept.size()) {
      m_kept.clear();
      m_nextKept = 0;
    }
    if (!c) continue;
    // Only instances that went through Keep are renewed, and this happens while they are still
    // inactive. Idle ones above are handed out as they were returned.
    e.Renew(c->gameObject());
    c->gameObject()->SetActive(true);
    return c;
  }
  engine::GameObject* go = m_factory ? e.Instantiate(*m_factory, m_template) : e.Instantiate(m_template);
  if (!go) return nullptr;
  ++m_created;
  // Every instance of a template has the same kinds of components: each kind is asked once.
  for (auto& c : go->components())
    if (engine::CachedCast<IPoolable>(c.get())) return c.get();
  engine::Log::Error("object pool: template {} has no poolable component", m_template);
  return nullptr;
}

// An instance must be returned once per Rent: a second Return would queue it twice, and two
// renters would then share it.
void SceneObjectPool::Return(engine::Component* instance) {
  if (!instance || instance->IsDestroyed()) return;
  instance->gameObject()->SetActive(false);
  // Drops the spent front of the queue, which would otherwise grow as long as rents and returns
  // alternate without emptying it. With 64 spent of 128 entries the other 64 move to the front;
  // with 64 of 129 it waits. No more entries are moved than were spent, so the cost stays small
  // per Return.
  if (m_next >= 64 && m_next * 2 >= m_idle.size()) {
    m_idle.erase(m_idle.begin(), m_idle.begin() + static_cast<std::ptrdiff_t>(m_next));
    m_next = 0;
  }
  m_idle.emplace_back(instance);
}

// Moves what is idle now behind what is still kept. With 2 of 5 kept entries spent and 1 of 4 idle
// ones, 3 + 3 = 6 are kept afterwards. Instances rented out at this moment are not touched and
// join the idle list when returned.
void SceneObjectPool::Keep() {
  // The spent entries have to go before the head returns to 0, or Rent would hand them out a
  // second time.
  m_kept.erase(m_kept.begin(), m_kept.begin() + static_cast<std::ptrdiff_t>(m_nextKept));
  m_nextKept = 0;
  m_kept.insert(m_kept.end(), m_idle.begin() + static_cast<std::ptrdiff_t>(m_next), m_idle.end());
  m_idle.clear();
  m_next = 0;
}

void ObjectPoolManager::KeepIdle() {
  for (auto& pool : m_pools)
    if (pool) pool->Keep();
}

engine::Task<void> ObjectPoolManager::CreateAllPoolTask() {
  // The result is dropped on purpose of going on: a missing template costs its own kind a pool,
  // not the ones after it.
  for (const auto& data : m_assetReferences) CreatePoolNow(data);
  co_return;
}

// The data is taken by value so that the coroutine owns a copy, even if it runs after the caller's
// object is gone.
engine::Task<void> ObjectPoolManager::CreatePool(ObjectPoolData poolData) {
  CreatePoolNow(poolData);
  co_return;
}

bool ObjectPoolManager::CreatePoolNow(const ObjectPoolData& data) {
  if (data.m_objectType == ObjectType::None) return false;
  if (!engine::Engine::Current().HasTemplate(data.m_assetReference)) {
    engine::Log::Error("object pool: no template {} for kind {}", data.m_assetReference, static_cast<int>(data.m_objectType));
    return false;
  }
  // A pool already present for the kind is replaced, and its idle and kept lists go with it.
  m_pools[static_cast<std::size_t>(data.m_objectType)].emplace(data.m_assetReference);
  return true;
}

namespace {
// A template already registered under the name wins. The arguments are copied into the factory
// because it runs later, each time an instance is made.
template <typename T, typename... Args>
void RegisterDefault(ObjectType type, Args... args) {
  auto& e = engine::Engine::Current();
  const std::string name = BoardTemplateName(type);
  if (e.HasTemplate(name)) return;
  e.RegisterTemplate(name, [name, args...](engine::Transform* parent) {
    auto* go = engine::GameObject::Create(name, parent);
    go->AddComponent<T>(args...);
    return go;
  });
}
}  // namespace

// Registration comes first because CreatePoolNow refuses a kind whose template is not known yet.
void ObjectPoolManager::CreateBoardPools() {
  RegisterDefault<Slot>(ObjectType::Slot);
  RegisterDefault<NormalPiece>(ObjectType::NormalPiece);
  RegisterDefault<EmptyPiece>(ObjectType::EmptyPiece);
  RegisterDefault<PieceGeneratorPiece>(ObjectType::PieceGeneratorPiece);
  RegisterDefault<WarpGateSlotPartition>(ObjectType::WarpGateSlotPartition);
  RegisterDefault<InterceptorSlotPartition>(ObjectType::DestroyableInterceptor, SlotPartitionType::DestroyableInterceptor);
  RegisterDefault<InterceptorSlotPartition>(ObjectType::UndestroyableInterceptor, SlotPartitionType::UndestroyableInterceptor);
  RegisterDefault<FallDirectionEffect>(ObjectType::FallDirectionEffect);
  RegisterDefault<CollectorSlotEffect>(ObjectType::CollectorSlotEffect);
  // A kind registered above needs its entry here too, or it gets no pool. Kinds that already have
  // a pool are left alone, which preserves a pool made earlier from an asset reference together
  // with its instances.
  for (ObjectType t : {ObjectType::Slot, ObjectType::NormalPiece, ObjectType::EmptyPiece, ObjectType::PieceGeneratorPiece,
                       ObjectType::WarpGateSlotPartition, ObjectType::DestroyableInterceptor,
                       ObjectType::UndestroyableInterceptor, ObjectType::FallDirectionEffect,
                       ObjectType::CollectorSlotEffect})
    if (!Pool(t)) CreatePoolNow({t, BoardTemplateName(t)});
}

engine::Component* ObjectPoolManager::Rent(ObjectType type) {
  const auto i = static_cast<std::size_t>(type);
  if (i >= m_pools.size() || !m_pools[i]) return nullptr;
  return m_pools[i]->Rent();
}

// The kind is asked of the object itself; one that is not poolable is ignored without a log entry.
void ObjectPoolManager::Return(engine::Component* object) {
  if (auto* poolable = engine::CachedCast<IPoolable>(object)) Return(object, poolable->GetObjectType());
}

void ObjectPoolManager::Return(engine::Component* object, ObjectType type) {
  if (!object || object->IsDestroyed()) return;
  auto* pool = Pool(type);
  // Without a pool the object is left as it is, still active if it was, since deactivating is the
  // pool's work.
  if (!pool) {
    engine::Log::Error("object pool: no pool for kind {}", static_cast<int>(type));
    return;
  }
  pool->Return(object);
}

ObjectType ObjectPoolManager::ConvertPieceType(PieceType t) {
  switch (t) {
    case PieceType::NormalPiece: return ObjectType::NormalPiece;
    case PieceType::Tub: return ObjectType::TubPiece;
    case PieceType::Dharma: return ObjectType::DharmaPiece;
    case PieceType::PieceGeneratorPiece: return ObjectType::PieceGeneratorPiece;
    case PieceType::Mixer: return ObjectType::MixerPiece;
    case PieceType::Windmill: return ObjectType::Windmill;
    case PieceType::Diamond: return ObjectType::Diamond;
    case PieceType::HorizontalBomb: return ObjectType::HorizontalBomb;
    case PieceType::VerticalBomb: return ObjectType::VerticalBomb;
    case PieceType::MiddleBomb: return ObjectType::MiddleBomb;
    case PieceType::LargeBomb: return ObjectType::LargeBomb;
    case PieceType::MiniCrossAndMissileBomb: return ObjectType::MiniCrossAndMissileBomb;
    case PieceType::TripleCrossLineBomb: return ObjectType::TripleCrossLineBomb;
    case PieceType::ColorSweepBomb: return ObjectType::ColorSweepBomb;
    case PieceType::EmptyPiece: return ObjectType::EmptyPiece;
    default: return ObjectType::None;
  }
}

ObjectType ObjectPoolManager::ConvertExplosionType(BombExplosionType t) {
  switch (t) {
    case BombExplosionType::Missile: return ObjectType::MissileBombExplosion;
    case BombExplosionType::MiniCross: return ObjectType::MiniCrossBombExplosion;
    case BombExplosionType::Middle: return ObjectType::MiddleBombExplosion;
    case BombExplosionType::Large: return ObjectType::LargeBombExplosion;
    case BombExplosionType::Line: return ObjectType::LineBombExplosion;
    default: return ObjectType::None;
  }
}

// This and the next two conversions work by offset, so they depend on the order of both enums:
// front layers 1 to 3 become kinds 24 to 26, back layers 1 to 4 become 27 to 30, and partitions 1
// to 3 become 32 to 34. Inserting a value in any of these enums means adjusting range and offset
// here.
ObjectType ObjectPoolManager::ConvertFrontLayerType(FrontLayerType t) {
  const int v = static_cast<int>(t);
  return v >= 1 && v <= 3 ? static_cast<ObjectType>(v + 23) : ObjectType::None;
}
ObjectType ObjectPoolManager::ConvertBackLayerType(BackLayerType t) {
  const int v = static_cast<int>(t);
  return v >= 1 && v <= 4 ? static_cast<ObjectType>(v + 26) : ObjectType::None;
}
ObjectType ObjectPoolManager::ConvertPartitionType(SlotPartitionType t) {
  const int v = static_cast<int>(t);
  return v >= 1 && v <= 3 ? static_cast<ObjectType>(v + 31) : ObjectType::None;
}
ObjectType ObjectPoolManager::ConvertBottomLayerType(BottomLayerType t) {
  return t == BottomLayerType::BeckoningCat ? ObjectType::BeckoningCatBottomLayer : ObjectType::None;
}
// NormalPiece::StartDestroy passes its colour straight in, so a piece without one of the six
// colours gets None and dies without an effect.
ObjectType ObjectPoolManager::ConvertColorToNormalPieceDestroyEffectType(ColorLabel c) {
  switch (c) {
    case ColorLabel::White: return ObjectType::WhiteNormalPieceDestroyEffect;
    case ColorLabel::Black: return ObjectType::BlackNormalPieceDestroyEffect;
    case ColorLabel::Red: return ObjectType::RedNormalPieceDestroyEffect;
    case ColorLabel::Blue: return ObjectType::BlueNormalPieceDestroyEffect;
    case ColorLabel::Green: return ObjectType::GreenNormalPieceDestroyEffect;
    case ColorLabel::Yellow: return ObjectType::YellowNormalPieceDestroyEffect;
    default: return ObjectType::None;
  }
}

}  // namespace puzzle::board
