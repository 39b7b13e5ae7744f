/*
 * Rents the pooled obstacle layers, places them on the board and answers the board core's gimmick
 * calls. Install registers a template and pool for each kind, adds the LayerGimmicks component and
 * puts a LayerBoardGimmicks in the engine's service registry. The service looks the component up
 * on each call, so without one its layer calls do nothing or return zero or none, while bomb work
 * goes to the inner service. CreateLayers builds a level through the Generate methods, which also
 * subscribe to layer ends so that a destroyed back layer unearths the cell beneath and a removed
 * bottom layer leaves the list.
 */
#include "puzzle/gimmicks/LayerGimmicks.h"

#include <map>

#include "engine/Cast.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/Slot.h"
#include "puzzle/gimmicks/BeckoningCatBottomLayer.h"
#include "puzzle/gimmicks/BoxFrontLayer.h"
#include "puzzle/gimmicks/DestroyInterceptor.h"
#include "puzzle/gimmicks/DharmaPiece.h"
#include "puzzle/gimmicks/TubPiece.h"

namespace puzzle::gimmicks {

using namespace puzzle::board;

namespace {

// Our own template names, so the board's plain walls are replaced by these kinds.
std::string TemplateName(ObjectType type) { return "Gimmick." + std::to_string(static_cast<int>(type)); }

// The template goes into the current engine and is registered once per name, so a second Install
// skips that step, while the pool is requested on each call. The factory captures the name by
// value because it runs long after this function has returned.
template <typename T>
void RegisterKind(ObjectPoolManager& pools, ObjectType type) {
  auto& e = engine::Engine::Current();
  const std::string name = TemplateName(type);
  if (!e.HasTemplate(name))
    e.RegisterTemplate(name, [name](engine::Transform* parent) {
      auto* go = engine::GameObject::Create(name, parent);
      go->AddComponent<T>();
      return go;
    });
  pools.CreatePoolNow({type, name});
}

void RegisterKinds(ObjectPoolManager& pools) {
  RegisterKind<BoxFrontLayer>(pools, ObjectType::BoxFrontLayer);
  RegisterKind<TapeFrontLayer>(pools, ObjectType::TapeFrontLayer);
  RegisterKind<SpiderwebFrontLayer>(pools, ObjectType::SpiderwebFrontLayer);
  RegisterKind<WeedBackLayer>(pools, ObjectType::WeedBackLayer);
  RegisterKind<NewspaperBackLayer>(pools, ObjectType::NewspaperBackLayer);
  RegisterKind<RiverHeadBackLayer>(pools, ObjectType::RiverHeadBackLayer);
  RegisterKind<RiverBackLayer>(pools, ObjectType::RiverBackLayer);
  RegisterKind<BeckoningCatBottomLayer>(pools, ObjectType::BeckoningCatBottomLayer);
  RegisterKind<DestroyableInterceptor>(pools, ObjectType::DestroyableInterceptor);
  RegisterKind<UndestroyableInterceptor>(pools, ObjectType::UndestroyableInterceptor);
  RegisterKind<TubPiece>(pools, ObjectType::TubPiece);
  RegisterKind<DharmaPiece>(pools, ObjectType::DharmaPiece);
  RegisterKind<WindmillPiece>(pools, ObjectType::Windmill);
  RegisterKind<MixerPiece>(pools, ObjectType::MixerPiece);
  RegisterKind<MixedJuice>(pools, ObjectType::MixedJuice);
  RegisterKind<DiamondPiece>(pools, ObjectType::Diamond);
}

}  // namespace

// Pools come first, so every kind can be rented once the component exists. The component is added
// on each call, but the service only when the current one is not already a LayerBoardGimmicks.
LayerGimmicks* LayerGimmicks::Install(BoardScene& scene) {
  if (scene.pools) RegisterKinds(*scene.pools);
  auto* g = scene.root->AddComponent<LayerGimmicks>();
  auto& e = engine::Engine::Current();
  if (auto* current = e.GetService<IBoardGimmicks>(); current && !dynamic_cast<LayerBoardGimmicks*>(current))
    engine::Log::Warn("gimmicks: a board service was installed before the layers; hand it to the layers' service");
  // A null service fails the cast too, so this also covers the first installation. The new service
  // starts with a plain IBoardGimmicks as its inner one; it does not take over the service it
  // replaces.
  if (!dynamic_cast<LayerBoardGimmicks*>(e.GetService<IBoardGimmicks>()))
    e.SetService<IBoardGimmicks>(std::make_shared<LayerBoardGimmicks>(std::make_shared<IBoardGimmicks>()));
  return g;
}

void LayerGimmicks::OnDestroy() {
  SingletonBehaviour<LayerGimmicks>::OnDestroy();
  spiderweb.Clear();
  weed.Clear();
  river.Clear();
  for (auto& [e, s] : m_unearthWatch) s.Dispose();
  m_unearthWatch.clear();
}

// The river steps before the rest check, so a slide that is settled in this step lets the
// component rest at once.
void LayerGimmicks::FixedUpdate() {
  river.FixedStep(engine::Time::Get().fixedDeltaTime);
  // No slide owed: nothing to wait for until a move owes one, which wakes it.
  if (!river.IsSlideOwed() && HasOnlyFixedUpdateHook()) SetResting(true);
}

void LayerGimmicks::InitializeForLevel() {
  Tally = {};
  diamonds.Initialize();
  river.Initialize();
  mixers.Initialize();
  windmills.Initialize();
  weed.Initialize();
  spiderweb.Initialize();
}

// Drops the same subscriptions as OnDestroy and also forgets the bottom layers, since CreateLayers
// appends to that list. Only the pointers are dropped here; the layers are not returned to their
// pool.
void LayerGimmicks::ClearForLevel() {
  spiderweb.Clear();
  weed.Clear();
  river.Clear();
  for (auto& [e, s] : m_unearthWatch) s.Dispose();
  m_unearthWatch.clear();
  BottomLayers.clear();
}

// Returns a registered layer that sits on no piece yet; the caller has to hand it to one. Without
// a pool or a matching kind it logs and returns null.
FrontLayer* LayerGimmicks::GenerateFrontLayer(FrontLayerType type, int durability) {
  auto* pools = ObjectPoolManager::Instance();
  auto* layer = pools ? pools->Rent<DurableFrontLayer>(ObjectPoolManager::ConvertFrontLayerType(type)) : nullptr;
  if (!layer) {
    engine::Log::Warn("gimmicks: no front layer of kind {}", static_cast<int>(type));
    return nullptr;
  }
  // A pooled object can come back with values from its previous use, so both are overwritten
  // before Initialize runs.
  layer->SetDurability(durability);
  layer->SetIsDecreasingDurability(false);
  layer->Initialize();
  if (auto* board = BoardManager::Instance()) board->RegisterBoardElement(layer);
  return layer;
}

GimmickBackLayer* LayerGimmicks::GenerateBackLayer(BackLayerType type, Vector2Int position, int durability,
                                                   Direction::Type direction) {
  auto* board = BoardManager::Instance();
  Slot* slot = board ? board->GetSlot(position) : nullptr;
  // A slot holds one back layer. Checking before the rent means a refused request leaves no rented
  // object behind.
  if (!slot || slot->m_backLayer) {
    engine::Log::Warn("gimmicks: back layer at ({}, {}) needs a free slot", position.x, position.y);
    return nullptr;
  }
  auto* pools = ObjectPoolManager::Instance();
  auto* layer = pools ? pools->Rent<GimmickBackLayer>(ObjectPoolManager::ConvertBackLayerType(type)) : nullptr;
  if (!layer) {
    engine::Log::Warn("gimmicks: no back layer of kind {}", static_cast<int>(type));
    return nullptr;
  }
  // Registered before the slot takes it: the board relays the layer's destroy end (which a main target
  // counts) before the slot's own handler removes the layer from the board.
  board->RegisterBoardElement(layer);
  slot->SetBackLayer(layer);
  // Unlike front layers, back layers are rented by their general type, so hit points are set only
  // on the kinds that have them.
  if (auto* d = engine::CachedCast<IDurable>(layer)) {
    d->SetDurability(durability);
    d->SetIsDecreasingDurability(false);
  }
  if (auto* r = engine::CachedCast<RiverBackLayer>(layer)) {
    r->Initialize(position, direction);
    river.AddRiver(r);
  }
  // The watch is kept per layer so that clearing the level can end it early. The cell is captured
  // by value, as the layer has left its slot by the time the callback runs.
  if (auto* d = engine::CachedCast<IDestroyable>(layer)) {
    // After the slot's own handler: the slot's back layer is already gone when the cats look.
    m_unearthWatch[layer] = d->OnDestroyEndObserver().Subscribe([this, layer, position](const Unit&) {
      // The watch serves one destruction: left in place, it would unearth this old cell again when
      // the pooled layer is destroyed in a later use.
      if (auto it = m_unearthWatch.find(layer); it != m_unearthWatch.end()) {
        it->second.Dispose();
        m_unearthWatch.erase(it);
      }
      UnearthBottomLayer(position);
    });
  }
  layer->Initialize();
  return layer;
}

// Does not look at the slots, so keeping bottom layers from overlapping is up to the level data.
// Without a board the layer is still listed, but neither parented nor registered.
BottomLayer* LayerGimmicks::GenerateBottomLayer(BottomLayerType type, Vector2Int head, int width, int height,
                                                Direction::Type leg) {
  auto* pools = ObjectPoolManager::Instance();
  auto* layer = pools ? pools->Rent<BottomLayer>(ObjectPoolManager::ConvertBottomLayerType(type)) : nullptr;
  if (!layer) {
    engine::Log::Warn("gimmicks: no bottom layer of kind {}", static_cast<int>(type));
    return nullptr;
  }
  auto* board = BoardManager::Instance();
  if (board) layer->transform()->SetParent(board->m_slotParent, false);
  BottomLayers.push_back(layer);
  if (auto* cat = dynamic_cast<BeckoningCatBottomLayer*>(layer)) cat->Initialize(head, width, height, leg);
  if (board) board->RegisterBoardElement(layer);
  // The callback shares ownership of its own subscription so that it can end it after the first
  // removal. If ClearForLevel has emptied the list before that, the erase finds nothing and is
  // harmless.
  auto sub = std::make_shared<engine::Subscription>();
  *sub = layer->OnRemoveObserver().Subscribe([this, layer, sub](const Unit&) {
    std::erase(BottomLayers, layer);
    sub->Dispose();
  });
  return layer;
}

// Walks a copy, because unearthing can lead to a layer's removal, and that callback erases from
// BottomLayers.
void LayerGimmicks::UnearthBottomLayer(Vector2Int position) {
  for (BottomLayer* b : std::vector<BottomLayer*>(BottomLayers))
    if (auto* u = dynamic_cast<IUnearthable*>(b)) u->Unearth(position);
}

// Without a board nothing is built and the diamond limit keeps its earlier value.
void LayerGimmicks::CreateLayers(const LevelData& level) {
  auto* board = BoardManager::Instance();
  if (!board) return;
  for (const auto& d : level.m_backLayerDatas)
    GenerateBackLayer(d.m_type, d.m_position, d.m_durability, Direction::GetDirection(d.m_direction));

  // Maps each group to the number of its layers still to be placed.
  std::map<int, int> groups;
  for (const auto& g : level.m_bottomLayerGroupDatas) groups[g.m_ID] = g.m_objectNumber;
  // The shuffle decides which records of a group are used. With a group number of 2 and five
  // records, the first two in shuffled order are placed and the other three are skipped. A level
  // without groups places every record.
  for (const auto& d : ListExtension::RandomOrder(level.m_bottomLayerDatas)) {
    if (!groups.empty()) {
      auto it = groups.find(d.m_groupID);
      if (it == groups.end()) {
        engine::Log::Warn("gimmicks: bottom layer at ({}, {}) names no group {}", d.m_position.x, d.m_position.y,
                          d.m_groupID);
        continue;
      }
      if (it->second < 1) continue;
      --it->second;
    }
    GenerateBottomLayer(d.m_type, d.m_position, d.m_width, d.m_height, Direction::GetDirection(d.m_downDirection));
  }

  // Front layers per slot in record order; the last record of a slot ends on top.
  std::vector<std::pair<Slot*, std::vector<const FrontLayerData*>>> perSlot;
  // A list searched by slot keeps the slots in the order the data first names them; a map keyed by
  // pointer would order them by address, which can differ between runs.
  for (const auto& d : level.m_frontLayerDatas) {
    Slot* slot = board->GetSlot(d.m_position);
    if (!slot) continue;
    auto it = std::find_if(perSlot.begin(), perSlot.end(), [&](auto& e) { return e.first == slot; });
    if (it == perSlot.end()) perSlot.push_back({slot, {&d}});
    else it->second.push_back(&d);
  }
  for (auto& [slot, records] : perSlot) {
    // Front layers are carried by pieces, so a slot without one first gets an empty piece to hold
    // them.
    if (!slot->GetPiece()) {
      PieceInfo empty;
      empty.pieceType = PieceType::EmptyPiece;
      board->GenerateAndSetPiece(slot, empty, false);
    }
    Piece* piece = slot->GetPiece();
    if (!piece) continue;
    for (const FrontLayerData* d : records)
      if (FrontLayer* layer = GenerateFrontLayer(d->m_type, d->m_durability)) piece->SetFrontLayer(layer);
  }
  diamonds.DiamondMaxInWave = level.m_diamondMaxInWave;
}

// --- the board service ---

void LayerBoardGimmicks::InitializeForLevel() {
  // The inner service goes first and is called even when no LayerGimmicks exists.
  bombs->InitializeForLevel();
  if (auto* g = LayerGimmicks::Instance()) g->InitializeForLevel();
}
void LayerBoardGimmicks::ClearForLevel() {
  bombs->ClearForLevel();
  if (auto* g = LayerGimmicks::Instance()) g->ClearForLevel();
}
void LayerBoardGimmicks::TryGenerateMixedJuices() {
  if (auto* g = LayerGimmicks::Instance()) g->mixers.TryGenerateMixedJuices();
}
int LayerBoardGimmicks::RiverSlideCount() const {
  auto* g = LayerGimmicks::Instance();
  return g ? g->river.SlideCount : 0;
}
void LayerBoardGimmicks::RiverSlideAll() {
  if (auto* g = LayerGimmicks::Instance()) g->river.SlideAll();
}
void LayerBoardGimmicks::RiverChangeSprites() {
  if (auto* g = LayerGimmicks::Instance()) g->river.ChangeSprites();
}
void LayerBoardGimmicks::GrowOnBoardStable() {
  if (auto* g = LayerGimmicks::Instance()) {
    g->weed.OnBoardStable();
    g->spiderweb.OnBoardStable();
  }
}
void LayerBoardGimmicks::TrySetDiamondGenerateLightCountDown() {
  if (auto* g = LayerGimmicks::Instance()) g->diamonds.TrySetDiamondGenerateLightCountDown();
}
void LayerBoardGimmicks::DoDiamondGenerateCountDown() {
  if (auto* g = LayerGimmicks::Instance()) g->diamonds.DoDiamondGenerateCountDown();
}
std::optional<PieceInfo> LayerBoardGimmicks::GetDiamondPieceInfo() {
  auto* g = LayerGimmicks::Instance();
  return g ? g->diamonds.GetGeneratePieceInfo() : std::nullopt;
}
void LayerBoardGimmicks::OnPieceGenerated(Piece* piece, const PieceInfo& info) {
  // The bombs see every generated piece, including the mixers and windmills handled below.
  bombs->OnPieceGenerated(piece, info);
  auto* g = LayerGimmicks::Instance();
  if (!g) return;
  if (auto* m = engine::CachedCast<MixerPiece>(piece)) {
    m->AddLamps(info.lampColors);
    g->mixers.MixerPieces.push_back(m);
  } else if (auto* w = engine::CachedCast<WindmillPiece>(piece)) {
    // The active flag is set before the manager receives the windmill, so the manager already sees
    // the level's value.
    w->IsActive = info.isActive;
    g->windmills.AddWindmill(w);
  }
}
void LayerBoardGimmicks::CreateLayers(const LevelData& level) {
  bombs->CreateLayers(level);
  if (auto* g = LayerGimmicks::Instance()) g->CreateLayers(level);
}

}  // namespace puzzle::gimmicks
