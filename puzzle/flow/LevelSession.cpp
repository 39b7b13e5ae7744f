/*
 * Sets up a playable level scene in the current engine, steps levels on it and turns their results
 * into text. The constructor installs the flow, script, board, gimmicks and procedure object, runs
 * one frame, then saves the clock and app record. Start plays a level from there, and Replay
 * returns to that saved state for another run. PlayToEnd steps the engine until the flow reports
 * an end and gathers the outcome from the counters of the flow, board and gimmicks.
 * DescribeOutcome prints such a result, while DescribeHold reads the live session.
 */
#include "puzzle/flow/LevelSession.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/tween/Tween.h"
#include "foundation/core/ParsedFileCache.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/DifficultyModulator.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/PlayerControl.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/StalemateManager.h"
#include "puzzle/board/ReachManager.h"
#include "puzzle/board/SwapManager.h"
#include "puzzle/gimmicks/BoardGimmicks.h"
#include "puzzle/gimmicks/GimmickSettings.h"
#include "puzzle/gimmicks/LayerGimmicks.h"
#include "puzzle/gimmicks/MimletManager.h"
#include "engine/scene/Camera.h"
#include "puzzle/flow/PuzzleProc.h"

namespace puzzle::flow {

namespace {
// Puts the bomb settings file into the current engine's settings, parsed once per process while its text
// stays the same; the path left for the gimmicks to load is empty unless the file could not be read (they
// then report it).
std::string ApplyBombSettings(const std::string& path) {
  // Static, so later sessions in the same process share the parsed settings.
  static foundation::ParsedFileCache<gimmicks::GimmickSettings> cache;
  if (path.empty()) return path;
  auto text = engine::Files::ReadFile(path);
  if (!text) return path;
  // A text that does not parse is reported by the parse and leaves the settings as they are.
  if (auto settings = cache.Get(path, *text, [](std::string_view json) { return gimmicks::ReadGimmickSettings(json); }))
    gimmicks::GimmickSettings::Instance() = *settings;
  // Also empty after a failed parse: the file was read, so the gimmicks are not asked to load it
  // again.
  return {};
}
}  // namespace

LevelSession::LevelSession(const std::string& bombRulesPath, const std::string& bombSettingsPath,
                           const std::string& difficultyPath) {
  auto& e = engine::Engine::Current();
  flow = LevelFlow::Install();
  auto s = std::make_shared<DefaultLevelScript>();
  s->flow = flow.get();
  // The local shared pointer ends with the constructor, so this plain pointer is valid only while
  // the engine keeps the service.
  script = s.get();
  e.SetService<board::IScriptBridge>(s);
  scene = board::BoardScene::Create();
  play = board::BoardPlayScene::Add(scene, bombRulesPath);
  // The layers and special pieces first: the bombs then hand their service to the layers' one.
  gimmicks::LayerGimmicks::Install(scene);
  gimmicks = &gimmicks::InstallGimmicks(scene, ApplyBombSettings(bombSettingsPath));
  if (!difficultyPath.empty() && play.difficulty) play.difficulty->LoadTuningFile(difficultyPath);
  // The pet's own camera, switched between its far and theatre depths by the start and clear screens; the
  // level scene draws no pet yet, so it sees no layer.
  mimlet = scene.root->AddComponent<gimmicks::MimletManager>();
  auto* mimletCamera = engine::GameObject::Create("MimletCamera", scene.root->transform())->AddComponent<engine::Camera>();
  mimletCamera->cullingMask = 0;
  mimletCamera->depth = gimmicks::MimletManager::FarMimletCameraDepth;
  mimlet->m_camera = mimletCamera;
  proc = scene.root->AddComponent<PuzzleProc>();
  e.StepFrames(1);  // Start of the scene objects
  // Both snapshots are taken after the set-up frame, so a replay starts behind the objects' Start
  // and does not need it to run again.
  m_startClock = e.SaveClock();
  m_startApp = flow->ctx.app;
}

std::unique_ptr<LevelSession> LevelSession::FromContent(const std::string& contentDir) {
  const auto board = std::filesystem::path(contentDir) / "board";
  return std::make_unique<LevelSession>((board / "bomb_rules.json").string(), (board / "bomb_settings.json").string(),
                                        (board / "difficulty.json").string());
}

LevelSession::~LevelSession() {
  // The flow is shared, so letting go of it here need not destroy it; its script targets are
  // therefore given up explicitly.
  if (flow) flow->ReleaseScriptTargets();
  if (scene.board) scene.board->SetIsAutoPlay(false);
}

void LevelSession::Start(const board::LevelData& level) {
  flow->Begin(&level, gimmicks::MimletTypeString::GetMimletName());
}

// Resets what the last play left outside the board before StartLevel resets the level itself.
// StartLevel has to come last, so that the new play begins on the restored clock and app record.
void LevelSession::Replay(const board::LevelData& level) {
  auto& e = engine::Engine::Current();
  e.RestoreClock(m_startClock);
  flow->ctx.app = m_startApp;
  // The events of the earlier play go too; otherwise its level_complete would be counted with the
  // new run.
  flow->ctx.analytics.clear();
  // A play stopped midway can leave tweens running, which would go on moving things in the new
  // one.
  engine::tween::KillAll();
  if (auto* control = board::PlayerControl::Instance()) control->Initialize();
  flow->StartLevel(level);
}

// Reads the current state without changing it, so it can also be called in the middle of a play.
LevelOutcome LevelSession::Outcome() const {
  LevelOutcome o;
  o.result = flow->result.ResultType;
  // The result is set before the closing sequence ends, so a level can be a clear here and still
  // not be finished.
  o.finished = flow->IsReturningToField || flow->gameOverScreen.IsFinished;
  o.movesUsed = flow->moves.ClearConsumptionMove;
  // A cleared level's moves left are those at the clear; bonus time spends them afterwards.
  o.movesLeft = o.result == board::ResultType::Clear ? flow->result.RemainMoveAtClear : flow->moves.RemainMove();
  // Targets of all waves are counted, begun or not: two waves with 2 and 1 main targets, one of
  // them achieved, give 1 of 3.
  for (const auto& w : flow->waves.Waves)
    for (const auto& t : w->MainTargets) {
      ++o.targetsTotal;
      o.targetsMet += t->IsAchieved ? 1 : 0;
      o.targets.push_back({TargetName(t->Type, t->Color), t->Met(), t->TotalRequired});
    }
  o.coins = flow->coins.CoinCount;
  o.frames = engine::Engine::Current().time.frameCount;
  if (auto* g = gimmicks::LayerGimmicks::Instance()) o.gimmicks = g->Tally;
  o.truckLeft = flow->clearScreen.TruckLeft;
  o.cargoPile = flow->clearScreen.CargoPileLevel;
  if (play.stalemate) o.shuffles = static_cast<int>(play.stalemate->ShuffleCount);
  return o;
}

// The limit counts frames, not seconds: 900 frames at the default 1/30 make 30 seconds of game
// time. Reaching it leaves the level as it stands, and the outcome may then be undecided.
LevelOutcome LevelSession::PlayToEnd(bool autoPlay, long long maxFrames, double frameSeconds,
                                     const std::function<bool()>& stop) {
  auto& e = engine::Engine::Current();
  if (autoPlay) scene.board->SetIsAutoPlay(true);
  for (long long f = 0; f < maxFrames; ++f) {
    // Nobody answers the game over screen here, so it is given up. This comes before the end test,
    // so a screen that finishes at once ends the loop without another frame.
    if (flow->gameOverScreen.IsActive) flow->gameOverScreen.GiveUp();
    // Tested before the step, so a level that has already ended runs no further frame.
    if (flow->IsReturningToField || flow->gameOverScreen.IsFinished) break;
    // Calling an empty std::function throws, so it is tested first.
    if (stop && stop()) break;
    e.Step(frameSeconds);
  }
  // Switched off whatever autoPlay was, so automatic play the caller had turned on earlier ends
  // here as well.
  scene.board->SetIsAutoPlay(false);
  return Outcome();
}

// The color matters only for colored pieces. A kind and its "Completely" variant share one name,
// so both tub targets read "tubs".
std::string TargetName(board::TargetType type, board::ColorLabel color) {
  using T = board::TargetType;
  switch (type) {
    case T::DestroyColoredPiece:
      // Each branch returns, the default included, so control cannot fall through into the tub
      // case.
      switch (color) {
        case ColorLabel::White: return "white";
        case ColorLabel::Black: return "black";
        case ColorLabel::Red: return "red";
        case ColorLabel::Blue: return "blue";
        case ColorLabel::Green: return "green";
        case ColorLabel::Yellow: return "yellow";
        default: return "pieces";
      }
    case T::DestroyTubPiece: case T::DestroyTubPieceCompletely: return "tubs";
    case T::CollectDiamond: return "diamonds";
    case T::DestroyBoxFrontLayer: case T::DestroyBoxFrontLayerCompletely: return "boxes";
    case T::DestroyWeedBackLayer: case T::DestroyWeedBackLayerCompletely: return "weeds";
    case T::RevealBeckoningCatBottomLayer: case T::RevealBeckoningCatBottomLayerCompletely: return "cats";
    case T::DestroyTapeFrontLayer: case T::DestroyTapeFrontLayerCompletely: return "tapes";
    case T::DestroySpiderwebFrontLayer: case T::DestroySpiderwebFrontLayerCompletely: return "webs";
    case T::DestroyDharma: case T::DestroyDharmaCompletely: return "dharmas";
    case T::CollectMixedJuice: return "juices";
    case T::DestroyWindmill: case T::DestroyWindmillCompletely: return "windmills";
    case T::ConsumeMoves: return "moves";
  }
  // Reached by a kind without a case above; a value of 99 would read "target 99".
  return "target " + std::to_string(static_cast<int>(type));
}

// Joins the parts in a fixed order, for example "clear, moves used 12 left 5, red 20/20, webs
// spread 4, coins 30". Targets are listed even at 0, as are the coins.
std::string DescribeOutcome(const LevelOutcome& o) {
  std::string r = o.result == board::ResultType::Clear    ? "clear"
                  : o.result == board::ResultType::Failed ? "game over"
                                                          : "undecided";
  r += fmt::format(", moves used {} left {}", o.movesUsed, o.movesLeft);
  for (const auto& t : o.targets) r += fmt::format(", {} {}/{}", t.name, t.met, t.required);
  const auto& g = o.gimmicks;
  // Leaves out counts of zero, so the line names only what happened.
  auto add = [&r](const char* what, int n) {
    if (n > 0) r += fmt::format(", {} {}", what, n);
  };
  add("webs spread", g.websSpread);
  add("weeds spread", g.weedsSpread);
  add("river slides", g.riverSlides);
  add("diamonds made", g.diamondsMade);
  add("juices mixed", g.juicesMixed);
  add("windmill turns", g.windmillTurns);
  add("cats revealed", g.catsRevealed);
  add("reshuffles", o.shuffles);
  // The pile level is printed only once the truck has left.
  if (o.truckLeft) r += fmt::format(", truck left with cargo pile {}", o.cargoPile);
  r += fmt::format(", coins {}", o.coins);
  return r;
}

namespace {
std::string CellText(const board::Slot* slot) {
  // A swap may have a first slot and no second, and is then printed with "none".
  if (!slot) return "none";
  return fmt::format("({},{})", slot->Position.x, slot->Position.y);
}
}  // namespace

// Works on a session in any state: a missing control reads as lock 0, a missing board as 0
// unstable elements and a missing reach manager as "no".
std::string DescribeHold(const LevelSession& s) {
  const auto& f = *s.flow;
  auto* control = board::PlayerControl::Instance();
  auto* reach = board::ReachManager::Instance();
  std::string r = "lock " + std::to_string(control ? control->LockCount() : 0);
  r += ", unstable " + std::to_string(s.scene.board ? s.scene.board->UnstableElementCount() : 0);
  r += ", camera " + std::string(f.waves.IsCameraMoving() ? "moving" : "still");
  r += ", flying " + std::to_string(f.waves.FlyingElements());
  // -1 stands for no current wave.
  r += ", wave " + std::to_string(f.waves.CurrentWave ? f.waves.CurrentWave->WaveNo : -1);
  r += ", reach " + std::string(reach && reach->IsExistReach() ? "yes" : "no");
  r += ", start screen " + std::string(f.startScreen.IsShown ? "shown" : "closed");
  r += ", bonus " + std::string(f.bonusTime.IsActive ? "active" : "off");
  if (auto* swap = board::SwapManager::Instance(); swap && swap->FirstSlot()) {
    r += ", swap " + CellText(swap->FirstSlot()) + " with " + CellText(swap->SecondSlot());
  }
  if (auto* b = s.scene.board) {
    // Slots and pieces share one limit of six entries, which keeps the line short on a board in
    // full motion.
    int shown = 0;
    for (auto* slot : b->SlotList) {
      if (shown >= 6) break;
      if (!slot->IsStable()) {
        r += "; slot " + CellText(slot) + " moving";
        ++shown;
      }
      // The limit is tested again because the slot itself may have just taken the sixth place; its
      // piece is then left out.
      if (auto* p = slot->GetPiece(); p && !p->IsStable() && shown < 6) {
        r += "; piece kind " + std::to_string(static_cast<int>(p->GetPieceType())) + " state " +
             std::to_string(static_cast<int>(p->StateType())) + " at " + CellText(slot);
        ++shown;
      }
    }
  }
  return r;
}

}  // namespace puzzle::flow
