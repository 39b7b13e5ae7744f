#pragma once
// Pools of the board's scene objects, one per pooled kind. Each pool makes instances from an object template
// registered with the engine under a name; renting takes the oldest idle instance (or makes one) and
// activates it, returning deactivates it and keeps it for the next rent, so a level retry and a refilling
// board reuse their objects. Conversions map the board's enumerations to pool kinds.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/Cast.h"
#include "engine/Engine.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/Singleton.h"
#include "puzzle/board/BoardTypes.h"

namespace puzzle::board {

struct ObjectPoolData {
  ObjectType m_objectType = ObjectType::None;
  std::string m_assetReference;  // the engine template name
};

class SceneObjectPool {
 public:
  explicit SceneObjectPool(std::string templateName);
  engine::Component* Rent();
  void Return(engine::Component* instance);
  std::size_t CreatedCount() const { return m_created; }
  std::size_t IdleCount() const { return m_idle.size() - m_next + m_kept.size() - m_nextKept; }
  // The idle instances are kept for a fresh start: rented only where a new one would be made, and then
  // placed as a new one.
  void Keep();

 private:
  std::string m_template;
  const engine::Engine::TemplateFactory* m_factory;  // looked up once: the engine keeps it in place
  // Idle instances oldest first from m_next; the taken front is dropped when it outweighs the rest.
  std::vector<engine::Handle<engine::Component>> m_idle;
  std::size_t m_next = 0;
  std::vector<engine::Handle<engine::Component>> m_kept;
  std::size_t m_nextKept = 0;
  std::size_t m_created = 0;
};

class ObjectPoolManager : public foundation::SingletonBehaviour<ObjectPoolManager> {
 public:
  std::vector<ObjectPoolData> m_assetReferences;

  engine::Task<void> CreateAllPoolTask();
  engine::Task<void> CreatePool(ObjectPoolData poolData);
  // Registers the pool at once; false for kind None or a template the engine does not know.
  bool CreatePoolNow(const ObjectPoolData& poolData);
  // The board's own kinds with their default templates (registered with the engine when absent).
  void CreateBoardPools();

  // An active instance, or null when the kind has no pool.
  engine::Component* Rent(ObjectType type);
  template <typename T>
  T* Rent(ObjectType type) {
    return engine::CachedCast<T>(Rent(type));
  }
  // Ignores null and non-poolable objects.
  void Return(engine::Component* object);
  // For an object that knows its kind: no type check.
  void Return(engine::Component* object, ObjectType type);
  // Every pool keeps its idle instances for a fresh start (see SceneObjectPool::Keep).
  void KeepIdle();
  SceneObjectPool* Pool(ObjectType type) {
    auto& pool = m_pools[static_cast<std::size_t>(type)];
    return pool ? &*pool : nullptr;
  }

  static ObjectType ConvertPieceType(PieceType type);
  static ObjectType ConvertExplosionType(BombExplosionType type);
  static ObjectType ConvertFrontLayerType(FrontLayerType type);
  static ObjectType ConvertBackLayerType(BackLayerType type);
  static ObjectType ConvertPartitionType(SlotPartitionType type);
  static ObjectType ConvertBottomLayerType(BottomLayerType type);
  static ObjectType ConvertColorToNormalPieceDestroyEffectType(ColorLabel color);

 private:
  std::array<std::optional<SceneObjectPool>, kObjectTypeCount> m_pools;
};

// The engine template name of a pooled kind ("Board.NormalPiece").
std::string BoardTemplateName(ObjectType type);

}  // namespace puzzle::board
