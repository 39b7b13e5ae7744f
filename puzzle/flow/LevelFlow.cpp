/*
 * Runs a puzzle level from scene start to the return home. Begin binds the script names and waits
 * until the script is ready, StartLevel resets the managers and builds the board, and Retry goes
 * through StartLevel again with the same level data. The screens hand over to each other through
 * observables and script triggers: a screen sends a line, and the script answers by calling back
 * through GameCycleTarget. DefaultLevelScript gives such answers itself. The difficulty record is
 * copied into the board's modulator before its steps and copied back after them.
 */
#include "puzzle/flow/LevelFlow.h"

#include "puzzle/flow/BombToSpecialGaugeEffect.h"

#include "foundation/appstate/ScriptRegistry.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Renderers.h"
#include "engine/Time.h"
#include "engine/tween/Tween.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/Capabilities.h"
#include "puzzle/board/DifficultyModulator.h"
#include "puzzle/board/FallDirectionIndicator.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/StalemateManager.h"
#include "puzzle/board/Suggester.h"
#include "puzzle/flow/SoundName.h"
#include "puzzle/gimmicks/BombComboManager.h"
#include "puzzle/gimmicks/BombExplosionManager.h"
#include "puzzle/gimmicks/MimletManager.h"
#include "puzzle/flow/LevelScriptTargets.h"
#include "puzzle/flow/SpriteAssetLoader.h"

namespace puzzle::flow {

LevelFlow::LevelFlow() = default;
// The subscriptions go first, since their callbacks capture this flow. The cycle target is a scene
// component that can outlive the flow, so its pointer is cleared, but just while it still names
// this flow: a later flow may have taken the target over in Begin.
LevelFlow::~LevelFlow() {
  m_sceneDisposer.Dispose();
  if (auto* target = m_cycleTarget.Get(); target && target->flow == this) target->flow = nullptr;
}

// Gives up the three names claimed in Begin. GameCycle is not among them; the destructor detaches
// that target through its flow pointer instead.
void LevelFlow::ReleaseScriptTargets() {
  ReleaseScriptNames(&triggers);
  ReleaseScriptNames(&gauge);
  ReleaseScriptNames(&bonusTime);
}

const foundation::ScriptBinding& GameCycleTarget::GetBinding() const {
  // Built on the first call and shared by every GameCycleTarget, so it must hold nothing that
  // belongs to one instance.
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("GameCycle")
          .Op("ActivateClearScreen", &GameCycleTarget::ActivateClearScreen)
          .Op("ActivateGameoverScreen", &GameCycleTarget::ActivateGameoverScreen)
          .Op("IsDemoMode", &GameCycleTarget::IsDemoMode)
          .Op("Retry", &GameCycleTarget::Retry)
          .Op("TryReturnToHomeScene", &GameCycleTarget::TryReturnToHomeScene)
          .Op("IsReturningToField", &GameCycleTarget::IsReturningToField);
  return binding;
}
// With no flow attached the call is dropped. The three forwarding operations below do the same,
// and IsReturningToField then answers false.
void GameCycleTarget::ActivateClearScreen() {
  if (flow) flow->ActivateClearScreen();
}
void GameCycleTarget::ActivateGameoverScreen() {
  if (flow) flow->ActivateGameoverScreen();
}
void GameCycleTarget::Retry() {
  if (flow) flow->Retry();
}
void GameCycleTarget::TryReturnToHomeScene() {
  if (flow) flow->TryReturnToHomeScene();
}
bool GameCycleTarget::IsReturningToField() const { return flow && flow->IsReturningToField; }

std::shared_ptr<LevelFlow> LevelFlow::Install() {
  auto flow = std::make_shared<LevelFlow>();
  auto& e = engine::Engine::Current();
  e.SetService<board::ILevelFlow>(flow);
#if MT_HAS_GIMMICKS
  // The aliasing form of shared_ptr gives out another pointer while sharing ownership of the whole
  // flow. This matters for blackFilter, a member that cannot be owned apart from the flow
  // containing it.
  e.SetService<gimmicks::IGimmickLevel>(std::shared_ptr<gimmicks::IGimmickLevel>(flow, flow.get()));
  e.SetService<gimmicks::IBlackFilter>(std::shared_ptr<gimmicks::IBlackFilter>(flow, &flow->blackFilter));
  e.SetService<gimmicks::ILayerTargets>(std::shared_ptr<gimmicks::ILayerTargets>(flow, flow.get()));
  flow->blackFilter.Initialize();
#endif
  return flow;
}

void LevelFlow::SubscribeOnce() {
  // Called from both Begin and StartLevel. The flag is set once a board is found, so a first call
  // without a board is made up for by a later one, and a retry does not subscribe or create the
  // windows twice.
  if (m_subscribed) return;
  auto* board = FlowContext::Board();
  if (!board) return;
  m_subscribed = true;
  // A pointer, not a copy: moves can see each later change of the outcome, such as
  // GameOverScreen::Continue setting it back to Undecided.
  moves.result = &result.ResultType;
  result.Subscribe(waves, board->OnBoardStableObservable());
  subTargets.SubscribeMoves();
  subTargets.Window.AttachAnimator(engine::GameObject::Create("SubTargetWindow", board->transform()));
  auto* telop = engine::GameObject::Create(ClearTelop::ObjectName, board->transform())->AddComponent<ClearTelop>();
  // Hidden until ClearScreen::Activate shows it; CreateLevelFromLevelData hides it again for a
  // retry.
  telop->gameObject()->SetActive(false);
  clearTelop = telop;
  auto* window = engine::GameObject::Create(GainCoinWindow::ObjectName, board->transform())->AddComponent<GainCoinWindow>();
  coinWindow = window;
  tutorialFilter = TutorialFilterTilemap::Create(board->transform(), mainCamera);
  // The sub-target window switches on the fixed steps and goes when bonus time starts.
  subTargets.Window.StepOnFixedUpdate();
  // The start of bonus time is also what ends the clear screen's intro, so the telop leaves at
  // that moment.
  m_sceneDisposer.Add(bonusTime.OnActivateObservable().Subscribe([this](const engine::Unit&) {
    subTargets.Window.Deactivate();
    clearScreen.ExitIntroPhase();
  }));
  m_sceneDisposer.Add(result.OnClearObservable().Subscribe([this](const engine::Unit&) {
    if (auto* d = board::DifficultyModulator::Instance()) {
      // OnClear works on the modulator's own record, so the app's values go in first and the
      // changed ones come back out. Without the pull, the effect of the clear would be lost at the
      // next push.
      PushDifficultyRecord();
      d->OnClear();
      PullDifficultyRecord();
    }
  }));
  m_sceneDisposer.Add(startScreen.OnExitObservable().Subscribe([this](const engine::Unit&) { m_onEnableControl.OnNext({}); }));
}

void LevelFlow::Begin(const board::LevelData* level, std::string mimletName) {
  auto& registry = foundation::ScriptTargetRegistry();
  // An existing GameCycle target is reused and pointed at this flow; a new object is made and
  // registered when the registry has none.
  auto* target = registry.FindTarget("GameCycle").As<GameCycleTarget>();
  if (!target) {
    auto* board = FlowContext::Board();
    target = engine::GameObject::Create("GameCycle", board ? board->transform() : nullptr)->AddComponent<GameCycleTarget>();
    registry.AddTarget(target, "GameCycle");
  }
  target->flow = this;
  m_cycleTarget = target;
  // The trigger switches, the gauge and the bonus time are this flow's: their names are taken from any
  // earlier flow still holding them, and given up when the level's session ends.
  ClaimScriptName(&triggers, JSTriggerManager::JSName);
  ClaimScriptName(&gauge, SpecialGauge::TargetName);
  ClaimScriptName(&bonusTime, BonusTimeManager::TargetName);
  MimletName = std::move(mimletName);
  // Escaping keeps a quote in the name from ending the literal early: a"b goes out as a\"b. The
  // line is sent even when no level is loaded.
  FlowContext::SendScript("SceneStart({MimletName:\"" + EscapeScriptString(MimletName) + "\"})");
  SubscribeOnce();
  if (!level) {
    engine::Log::Error("level scene: no level is loaded");
    return;
  }
  // An empty scriptReady counts as ready, so the level then starts within this call.
  auto ready = [this] { return !scriptReady || scriptReady(); };
  if (ready()) {
    StartLevel(*level);
    return;
  }
  // Asks again each Update frame and ends its own hook before starting, so the level starts once.
  // The level is captured as a pointer, so the caller must keep the data alive through the wait
  // and, because of m_level, for later retries.
  m_readyHook = engine::Engine::Current().AddFrameHook(engine::FramePhase::Update, [this, level, ready] {
    if (!ready()) return;
    m_readyHook.Dispose();
    StartLevel(*level);
  });
}

void LevelFlow::StartLevel(const board::LevelData& level) {
  SubscribeOnce();
  AnalyticsEvent e{"level_start", ctx.app.PuzzleLevel, {}};
  std::string boosters;
  // Joins the names with commas and no trailing one: boosters A and B give "A,B", an empty box
  // gives an empty string.
  for (const auto& b : ctx.BoostItemBox()) boosters += (boosters.empty() ? "" : ",") + b.BoostName;
  e.data = {{"Mimlet", MimletName}, {"Booster", boosters}};
  ctx.analytics.push_back(std::move(e));
  CreateLevelFromLevelData(level);
  // The start screen opens from this callback, when the opening camera move is over, and not at
  // the end of this method.
  waves.StartWaveCameraMove([this] { OnFinishStartPhaseWaveCameraMoves(); });
}

void LevelFlow::CreateLevelFromLevelData(const board::LevelData& level) {
  // The address is kept rather than a copy, and Retry rebuilds from it.
  m_level = &level;
  // A retried level starts as a fresh one, whatever the last play of it left: its screens and bonus time.
  IsReturningToField = false;
  clearScreen.Reset();
  gameOverScreen.IsActive = gameOverScreen.IsFinished = false;
  bonusTime.Reset();
  if (auto* telop = clearTelop.Get()) telop->gameObject()->SetActive(false);
  // The flow's own managers reset in the order they rely on (the sub-target before the waves), then the
  // board's managers through the stream, then the board is built.
  moves.Initialize(level.m_moves);
  result.Initialize(level);
  subTargets.Initialize(level, &result.ResultType);
  waves.Initialize(level, subTargets.CurrentSubTarget() != nullptr);
  gauge.Initialize(level.m_specialGaugeIncreaseRate);
  coins.Setup(level.m_difficulty);
  startScreen.MainTargetIcons.clear();
  background.ChangeImage(level);
  if (auto* combos = gimmicks::BombComboManager::Instance()) combos->IsActive = true;
  // Pushed before the stream so that what the modulator does on level start works on the app's
  // values, and pulled before the board is built so that the app context is up to date by then.
  PushDifficultyRecord();
  m_levelInit.OnNext(&level);
  PullDifficultyRecord();
  if (auto* board = FlowContext::Board()) board->CreateBoard(level);
  waves.SetWaveSlots();
}

namespace {
std::chrono::system_clock::time_point ToSystemClock(foundation::DateTime t) {
  // Counted from the Unix epoch: one second after it is 10,000,000 ticks, and times 100 that makes
  // 1,000,000,000 ns. The cast then fits the value to the system clock's own resolution.
  const auto ticks = (t.ToUniversalTime() - foundation::UnixEpoch).ticks;  // 100 ns each
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(ticks) * 100));
}
}  // namespace

// Copies the app's record into the modulator; does nothing when there is no modulator.
// PullDifficultyRecord brings back the difficulty and the betting-heart value, while the last play
// time goes this way alone.
void LevelFlow::PushDifficultyRecord() {
  auto* d = board::DifficultyModulator::Instance();
  if (!d) return;
  d->UtcNow = [] { return ToSystemClock(foundation::UtcClock::Now()); };
  d->Record.PuzzleDifficulty = ctx.app.PuzzleDifficulty;
  d->Record.CurrentLevelHeartBettingHeart = ctx.app.CurrentLevelHeartBettingHeart;
  // A player who never played has had no absence to relieve.
  d->Record.LastPuzzlePlay = ctx.app.LastPuzzlePlayUtc.ticks > 0 ? ToSystemClock(ctx.app.LastPuzzlePlayUtc) : d->UtcNow();
}

void LevelFlow::PullDifficultyRecord() {
  auto* d = board::DifficultyModulator::Instance();
  if (!d) return;
  ctx.app.PuzzleDifficulty = d->Record.PuzzleDifficulty;
  ctx.app.CurrentLevelHeartBettingHeart = d->Record.CurrentLevelHeartBettingHeart;
}

void LevelFlow::OnBoosterConsumed() {
  auto* d = board::DifficultyModulator::Instance();
  if (!d) return;
  PushDifficultyRecord();
  d->OnBoosterConsumed();
  PullDifficultyRecord();
}

void LevelFlow::OnFinishStartPhaseWaveCameraMoves() { startScreen.Activate(); }

// Does nothing until a level has been started. Control is locked before the fade begins and given
// back at the end of the callback, after the rebuild.
void LevelFlow::Retry() {
  if (!m_level) return;
  FlowContext::LockControl();
  FlowContext::SendScript(TriggerLine("retry"));
  // The level restarts under the cover: once it is complete, and the uncovering is not waited for.
  const FadeSettings fade;
  // The settings are captured by value because this method has returned by the time the screen is
  // covered.
  IScreenFade::Instance().FadeOut(fade, [this, fade] {
    // Sent before StartLevel, so observers are told while the flow has not yet reset itself for
    // the new play.
    m_onRetry.OnNext({});
    IScreenFade::Instance().FadeIn(fade, nullptr);
    StartLevel(*m_level);
    FlowContext::UnlockControl();
  });
}

// The flag makes repeated calls do nothing, so the home callback runs once per play;
// CreateLevelFromLevelData clears it for the next one.
void LevelFlow::TryReturnToHomeScene() {
  if (IsReturningToField) return;
  IsReturningToField = true;
  if (auto* m = gimmicks::MimletManager::Instance()) m->ChangeCameraDepthLower();
  SpriteAssetLoader::Instance().Clear();
  ctx.app.PuzzleMoveCountConsumed = false;
  if (onReturnToHome) onReturnToHome();
}

// Null means there is no current wave, which differs from a wave with an empty slot list.
const std::vector<board::Slot*>* LevelFlow::CurrentWaveSlots() const {
  return waves.CurrentWave ? &waves.CurrentWave->Slots : nullptr;
}

// With a current wave just its slots are reported; without one, the whole slot list of the board
// is.
void LevelFlow::SendGenerateBombTrigger() {
  if (waves.CurrentWave) triggers.SendGenerateBombTrigger(waves.CurrentWave->Slots);
  else if (auto* b = FlowContext::Board()) triggers.SendGenerateBombTrigger(b->SlotList);
}

#if MT_HAS_GIMMICKS
void LevelFlow::IncreaseSpecialGauge(board::Piece* bomb) {
  auto* b = FlowContext::Board();
  auto* asBomb = dynamic_cast<board::IBomb*>(bomb);
  auto* effects = gimmicks::BombExplosionManager::Instance();
  if (!b || !bomb || !effects) return;
  // Type and combo are read now because the points are added later, in the effect's callback, when
  // the bomb may no longer be there to ask. A piece that is not an IBomb counts with combo 0.
  const PieceType type = bomb->GetPieceType();
  const int combo = asBomb ? asBomb->GetComboID() : 0;
  // A pooled fly-in from the bomb to the gauge: it keeps the board unstable until its points have arrived
  // and it has gone.
  BombToSpecialGaugeEffect::CreatePool();
  auto* effect = dynamic_cast<BombToSpecialGaugeEffect*>(effects->GenerateBoardElement(board::ObjectType::BombToSpecialGaugeEffect));
  if (!effect) {
    gauge.AddGauge(type, combo);  // no effect to carry them: the points arrive at once
    return;
  }
  effect->m_moveDuration = ctx.settings.bombToGaugeMoveDuration;
  effect->m_stayDuration = ctx.settings.bombToGaugeStayDuration;
  const engine::Vector3 from = bomb->transform()->position();
  // Without a gauge position the effect flies to a point 6 left of and 3 below the camera centre:
  // a camera at (2, 1) gives (-4, -2, 0).
  const engine::Vector3 to = gauge.GaugeWorldPosition ? gauge.GaugeWorldPosition()
                                                      : engine::Vector3(waves.CameraPosition.x - 6, waves.CameraPosition.y - 3, 0);
  effect->Initialize(from, to, [this, type, combo] { gauge.AddGauge(type, combo); });
}

namespace {
gimmicks::MissileTargetData ToMissile(const TargetMasterData& row) {
  gimmicks::MissileTargetData d;
  d.TargetType = static_cast<int>(row.m_targetType);
  // The rough type is carried over by its number, so the values in the master data have to match
  // the numbering of gimmicks::TargetRoughType.
  d.RoughType = static_cast<gimmicks::TargetRoughType>(row.m_targetRoughType);
  d.TargetObjectType = row.m_targetObjectType;
  d.TargetColor = row.m_targetColor;
  d.MissilePriority = row.m_missilePriority;
  return d;
}
}  // namespace

// Leaves out targets that are achieved, already promised or without master data, so missiles are
// offered the goals still in need. The result is empty when there is no current wave.
std::vector<gimmicks::MissileTargetData> LevelFlow::OpenMainTargets() const {
  std::vector<gimmicks::MissileTargetData> out;
  if (!waves.CurrentWave) return out;
  for (const auto& t : waves.CurrentWave->MainTargets)
    if (!t->IsAchieved && !t->IsPromisedToAchieve() && t->TargetData) out.push_back(ToMissile(*t->TargetData));
  return out;
}

std::optional<gimmicks::MissileTargetData> LevelFlow::CurrentSubTarget() const {
  auto* sub = subTargets.CurrentSubTarget();
  if (!sub || !sub->TargetData) return std::nullopt;
  return ToMissile(*sub->TargetData);
}

// Takes the first CollectDiamond target of the current wave. No value means there is no such
// target, which is not the same as a required count of 0.
std::optional<int> LevelFlow::CollectDiamondRequired() const {
  if (!waves.CurrentWave) return std::nullopt;
  for (const auto& t : waves.CurrentWave->MainTargets)
    if (t->Type == TargetType::CollectDiamond) return t->Required;
  return std::nullopt;
}

// Main target and sub-target are checked independently, so one new obstacle can raise both. A
// ConsumeMoves sub-target is passed over because it counts moves, not board elements.
void LevelFlow::OnObstacleMultiplied(const board::BoardElement* element) {
  if (!element) return;
  if (waves.CurrentWave)
    if (MainTarget* target = waves.CurrentWave->GetMainTarget(element)) target->AddRequired();
  auto* sub = subTargets.CurrentSubTarget();
  if (sub && sub->Type != TargetType::ConsumeMoves && ElementMatches(sub->TargetData, element))
    subTargets.TryIncreaseTargetCount();
}

// A target that is promised but not yet achieved still matches here, unlike in OpenMainTargets.
bool LevelFlow::IsMainTargetPiece(const board::Piece* piece) const {
  if (!waves.CurrentWave) return false;
  for (const auto& t : waves.CurrentWave->MainTargets)
    if (!t->IsAchieved && ElementMatches(t->TargetData, piece)) return true;
  return false;
}
#endif

// --- screens ---

void StartScreen::Activate() {
  IsShown = true;
  FlowContext::LockControl();
  // Hints are ended and barred while the screen is up; Exit allows them again and restarts their
  // countdown.
  if (auto* s = board::Suggester::Instance()) {
    s->ExitSuggest();
    s->SetIsSuggestable(false);
  }
  MainTargetIcons.clear();
  // The icons are built anew rather than shared, so that Exit can clear this list without touching
  // the icons of the waves.
  for (const auto& icon : m_flow.waves.TargetIcons) {
    auto& copy = MainTargetIcons.emplace_back();
    copy.Initialize(icon.MainTargetType, icon.TargetColor, icon.Number(), icon.IconImageAssetReference);
  }
  FlowContext::PlaySe(SoundName::PuzzleStart);
  // The screen does not close by itself: whoever handles this line has to bring about Exit, as
  // DefaultLevelScript does after balloonSeconds.
  FlowContext::SendScript(TriggerLine("preStart"));
}

void StartScreen::Exit() {
  // An Exit without a shown screen is dropped, so it cannot release a lock that Activate did not
  // take.
  if (!IsShown) return;
  FlowContext::UnlockControl();
  // The board built at rest gets no stable report, yet may offer no move: play opens with the check every
  // later rest makes.
  if (auto* stalemate = board::StalemateManager::Instance()) stalemate->RelocatePiecesIfStalemateAtStart();
  if (auto* s = board::Suggester::Instance()) {
    s->SetIsSuggestable(true);
    s->StartSuggestCountdown();
  }
  MainTargetIcons.clear();
  IsShown = false;
  if (auto* m = gimmicks::MimletManager::Instance()) m->ChangeCameraDepthLower();
  // The fall-direction arrows show first a moment after play opens.
  if (auto* arrows = board::FallDirectionIndicator::Instance()) arrows->TryStartCountDown(arrows->FirstWait());
  // Sent last, when the screen is already marked hidden; SubscribeOnce passes it on as the flow's
  // enable-control signal.
  m_onExit.OnNext({});
}

ClearScreen::~ClearScreen() {
  m_truckDisposer.Dispose();
  // Destroying the truck needs an engine, and at shutdown the engine can be gone before the flow.
  if (auto* t = TruckObject.Get(); t && engine::Engine::HasCurrent()) engine::Destroy(t->gameObject());
}

void ClearScreen::Reset() {
  IsActive = IsTalking = IsFinished = false;
  Intro = {};
  // Drops the wait for the end of bonus time; otherwise a leftover subscription could open the
  // talk of the previous play during the new one.
  m_exit.Dispose();
  // Emptied but kept, because CreateTruck puts the next truck's subscriptions into the same
  // disposer.
  m_truckDisposer.Clear();
  if (auto* t = TruckObject.Get()) engine::Destroy(t->gameObject());
  TruckObject = nullptr;
  Cargo = nullptr;
  TruckLeft = false;
  CargoPileLevel = 0;
}

void ClearScreen::Activate() {
  if (IsActive) return;
  IsActive = true;
  IsTalking = false;
  FlowContext::LockControl();
  if (auto* m = gimmicks::MimletManager::Instance()) m->ChangeCameraDepthHigher();
  m_flow.gauge.IsGaugeIncreasable = false;
  FlowContext::PlaySe(SoundName::ClearTelopPop);
  // Subscribed before bonus time is activated at the end of this method, so an exit that comes at
  // once is not missed.
  m_exit = m_flow.bonusTime.OnExitObservable().Subscribe([this](const engine::Unit&) {
    auto talk = [this] {
      // The talk screen stays until the level's talk ends (OnTalkEnd).
      IsTalking = true;
      if (m_flow.onSendTalkTrigger) m_flow.onSendTalkTrigger();
      else FlowContext::SendScript(TriggerLine("talk"));
    };
    // The talk is passed on as a continuation: onGainResource has to call it when done, or
    // IsTalking stays false and OnTalkEnd is ignored.
    if (m_flow.onGainResource) m_flow.onGainResource(talk);
    else talk();
  });
  // The intro: the bars leave, the telop and the coin window come up, the truck drives in (it tells the
  // script "truckIn" when it has arrived).
  Intro = {};
  Intro.IsActive = true;
  Intro.RightUIState = "RightBar_out";
  Intro.SPGaugeUIState = "SP_out";
  Intro.IsCoinWindowShown = true;
  m_flow.coins.Window.IsShown = true;
  Intro.IsClearTelopShown = true;
  if (auto* telop = m_flow.clearTelop.Get()) telop->gameObject()->SetActive(true);
  CreateTruck();
  // Comes after CreateTruck, which hands bonusTime the cargo transform that pieces fly to.
  if (!m_flow.bonusTime.HasRun) m_flow.bonusTime.Activate();
}

void ClearScreen::ExitIntroPhase() {
  if (!Intro.IsActive) return;
  Intro.IsActive = false;
  Intro.ClearTelopState = "TelopClear_out";
}

void ClearScreen::CreateTruck() {
  // The old truck and its subscriptions go before a new one is made, so a coin is not handled
  // twice.
  m_truckDisposer.Clear();
  if (auto* old = TruckObject.Get()) engine::Destroy(old->gameObject());
  TruckLeft = false;
  CargoPileLevel = 0;
  auto* board = FlowContext::Board();
  auto* root = engine::GameObject::Create(gimmicks::Truck::TargetName, board ? board->transform() : nullptr);
  const auto centre = m_flow.waves.CameraPosition;
  // The truck stands 2.5 units below the camera centre: a camera y of 4 puts it at 1.5.
  root->transform()->SetPosition({centre.x, centre.y - 2.5f, -2});
  auto* body = engine::GameObject::Create("TruckBody", root->transform());
  auto* animator = body->AddComponent<gimmicks::TruckAnimator>();
  const auto& s = m_flow.ctx.settings;
  animator->InDuration = s.truckInDuration;
  animator->OutDuration = s.truckOutDuration;
  auto* picture = body->AddComponent<engine::SpriteRenderer>();
  picture->SetSprite(engine::Sprite::Create("Puzzle/truck.png", {240, 120}));
  picture->SetSortingOrder(900);
  body->transform()->SetLocalScale({3.2f, 1.6f, 1});
  // The cargo rides on the truck's body; plain pieces of bonus time fly into it.
  auto* cargoObject = engine::GameObject::Create("Cargo", body->transform());
  cargoObject->transform()->SetLocalPosition({0, 0.55f, 0});
  cargoObject->transform()->SetLocalScale({0.55f, 0.5f, 1});
  auto* cargo = cargoObject->AddComponent<gimmicks::CargoFruits>();
  cargo->m_fruitsPileUpCoin = gimmicks::LayerSettings::Instance().FruitsPileUpCoin;
  auto* fruits = cargoObject->AddComponent<engine::SpriteRenderer>();
  fruits->SetSprite(engine::Sprite::Create("Puzzle/cargo_fruits.png", {160, 80}));
  // One above the truck's 900, so the fruits are drawn over its body.
  fruits->SetSortingOrder(901);
  auto* truck = root->AddComponent<gimmicks::Truck>();
  truck->m_truckAnimator = animator;
  TruckObject = truck;
  Cargo = cargo;
  m_flow.bonusTime.CargoFruitsTransform = cargoObject->transform();
  m_truckDisposer.Add(m_flow.coins.OnGainLevelCoinObservable().Subscribe([this](const int&) {
    if (auto* c = Cargo.Get()) c->OnLevelCoin();
  }));
  m_truckDisposer.Add(m_flow.coins.OnGainBonusCoinObservable().Subscribe([this](const engine::Unit&) {
    if (auto* c = Cargo.Get()) {
      c->OnBonusCoin(m_flow.coins.BonusCoinCount);
      // Mirrored after each bonus coin; the level-coin handler above leaves this value alone.
      CargoPileLevel = c->PileLevel;
    }
  }));
  m_truckDisposer.Add(animator->OnOutAnimationEndObservable().Subscribe([this](const engine::Unit&) { TruckLeft = true; }));
}

void ClearScreen::OnTalkEnd() {
  // Accepted just while the talk is on, so an early or repeated call neither finishes the screen
  // nor goes home.
  if (!IsActive || !IsTalking) return;
  IsTalking = false;
  IsActive = false;
  IsFinished = true;
  m_flow.TryReturnToHomeScene();
}

// The reason for the game over is not used: the screen opens the same way for each.
void GameOverScreen::Activate(GameoverType) {
  if (IsActive) return;
  IsActive = true;
  FlowContext::LockControl();
  FlowContext::PlaySe(SoundName::GameOverWindowPop);
}

void GameOverScreen::Continue(int addMoves) {
  if (!IsActive) return;
  IsActive = false;
  ++m_flow.ctx.app.CurrentLevelContinue;
  // Adds to what is left: 0 moves and an offer of 5 give 5, 2 and 5 give 7. The outcome then
  // returns to Undecided, so that play can go on to a new result.
  m_flow.moves.SetRemainMove(m_flow.moves.RemainMove() + addMoves);
  m_flow.result.ResultType = board::ResultType::Undecided;
  FlowContext::SendScript(TriggerLine("continue"));
  FlowContext::UnlockControl();
}

void GameOverScreen::GiveUp() {
  if (!IsActive) return;
  IsActive = false;
  IsFinished = true;
  auto& app = m_flow.ctx.app;
  // The failure is counted here and not when the screen opens, so a level that is continued and
  // then cleared adds none.
  ++app.PuzzleFailTotal;
  m_flow.ctx.analytics.push_back({"level_fail", app.PuzzleLevel, {}});
  FlowContext::UnlockControl();
}

// --- the default script ---

void DefaultLevelScript::Send(const std::string& line) {
  // Recorded first, so `sent` also holds lines that get no answer because answering is off or no
  // flow is set.
  sent.push_back(line);
  if (!answer || !flow) return;
  // The delayed calls below keep this raw pointer, so the flow has to live until they have fired.
  LevelFlow* f = flow;
  // This line, clear and gameover are compared whole, while talk is matched by its beginning, so
  // onTrigger("talk",value) is answered as well.
  if (line == "onTrigger(\"preStart\")") {
    engine::tween::DelayedCall(balloonSeconds, [f] { f->startScreen.Exit(); });
  } else if (line == "onTrigger(\"clear\")") {
    f->ActivateClearScreen();
  } else if (line.rfind("onTrigger(\"talk\"", 0) == 0) {
    // The closing talk: the truck drives off with its cargo and the talk ends a moment later.
    if (auto* truck = foundation::ScriptTargetRegistry().FindTarget(gimmicks::Truck::TargetName).As<gimmicks::Truck>())
      truck->StartOutAnimation();
    // Scheduled whether or not a truck was found, so the level still ends without one.
    engine::tween::DelayedCall(balloonSeconds, [f] { f->clearScreen.OnTalkEnd(); });
  } else if (line == "onTrigger(\"gameover\")") {
    f->ActivateGameoverScreen();
  }
}

}  // namespace puzzle::flow
