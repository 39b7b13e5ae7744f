/*
 * Builds a playable match board from a file or the built-in sample, draws it with sprites, and can
 * play it by itself as fast as the machine allows. BuildBoardDemo must come first: it parses and
 * checks the level, installs the rules and gimmicks, starts the level, then adds the camera and
 * the view. What it made stays in one static state, reached through g_state, where
 * RunBoardAutoplay finds the board. The view copies the board's state into sprites after each
 * frame's updates, and the autoplay pauses it so that long runs spend no time on pictures.
 */
#include "app/demos/BoardDemo.h"

#include "app/BoardOutline.h"
#include "app/BoardSprites.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/CommandLine.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Screen.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardPlay.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/DifficultyModulator.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/PlayerControl.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/SlotCursorIndicator.h"
#include "puzzle/board/StalemateManager.h"
#include "puzzle/board/Suggester.h"
#include "puzzle/board/SwapManager.h"
#include "puzzle/gimmicks/BoardGimmicks.h"
#include "puzzle/gimmicks/LayerGimmicks.h"

namespace app {
namespace {

using namespace puzzle::board;

// Used when no board file is named. Its first character is not '{', so it takes the board text
// path in BuildBoardDemo and passes the same checks as a file.
constexpr const char* kSampleBoard =
    "?* ?* ?* ?* ?* ?* ?* ?* ?*\n"
    "?  ?  ?  ?  ?  ?  ?  ?  ?\n"
    "?  ?  ?  ?  ?  ?  ?  ?  ?\n"
    "?  ?  ?  ?  ?  ?  ?  ?  ?\n"
    "?  ?  ?  ?  ?  ?  ?  ?  ?\n"
    "?  ?  ?  ?  ?  ?  ?  ?  ?\n"
    "?  ?  ?  ?  ?  ?  ?  ?  ?\n"
    "?  ?  ?  ?  ?  ?  ?  ?  ?\n"
    "?  ?  ?  ?  ?  ?  ?  ?  ?\n"
    "colors R G B Y K\n";

// Keeps one sprite per slot and per piece in step with the board each frame; suggested pieces pulse, the
// selected slot is marked.
class BoardView : public engine::Component {
 public:
  std::shared_ptr<engine::Sprite> tile = engine::Sprite::Create("Board/slot_tile.png", {100, 100});
  std::shared_ptr<engine::Sprite> cursor = engine::Sprite::Create("Board/cursor.png", {110, 110});
  std::map<std::string, std::shared_ptr<engine::Sprite>> sprites;

  // Off while a headless run plays many moves with nothing drawn between them; Sync brings it up to date.
  bool paused = false;
  void LateUpdate() override {
    if (!paused) Sync();
  }
  // Makes the renderer for a slot or piece the first time it meets one, then only updates it. It
  // reads the board and changes none of its rules or state, so skipping frames while paused loses
  // nothing: one later call shows the current board.
  void Sync() {
    auto* board = BoardManager::Instance();
    if (!board) return;
    if (auto* grid = BoardGrid::Instance()) m_outline.Sync(*grid, transform());
    for (Slot* s : board->SlotList) {
      auto& r = m_tiles[s];
      if (!r) {
        auto* go = engine::GameObject::Create("Tile", transform());
        r = go->AddComponent<engine::SpriteRenderer>();
        r->SetSprite(tile);
        r->SetSortingOrder(0);
        go->transform()->SetLocalScale({0.95f, 0.95f, 1});
        // Checkerboard shading from the parity of x + y: slot (2, 3) sums to 5, which is odd, so
        // it gets the dark colour, while its neighbour (3, 3) gets the light one.
        const bool dark = ((s->Position.x + s->Position.y) & 1) != 0;
        r->SetColor(dark ? engine::Color{0.22f, 0.24f, 0.32f, 1} : engine::Color{0.28f, 0.3f, 0.4f, 1});
      }
      // Slots stand still: a tile is moved only when its slot was.
      if (const auto at = s->transform()->position(); !(r->transform()->position() == at)) r->transform()->SetPosition(at);
    }
    // Swings between 0.88 and 1.12 on game time, one beat in 2π/8, about 0.79 seconds. It is
    // worked out once per call so that all hinted pieces pulse together.
    const float pulse = 1.0f + 0.12f * std::sin(static_cast<float>(engine::Time::Get().time) * 8.0f);
    auto* suggester = Suggester::Instance();
    for (Piece* p : board->Pieces) {
      auto& r = m_pieces[p];
      if (!r) {
        // The picture is a child of the piece and so moves with it; only its sprite and scale need
        // updating. Tiles are children of the view instead, which is why their position is copied
        // from the slot.
        auto* go = engine::GameObject::Create("Picture", p->transform());
        r = go->AddComponent<engine::SpriteRenderer>();
        r->SetSortingOrder(Piece::DefaultOrderInLayer);
        go->transform()->SetLocalScale({0.8f, 0.8f, 1});
      }
      // Not every piece has a colour; those without one are named by ColorLabel::None and their
      // object type.
      auto* colored = p->Colored();
      const ColorLabel c = colored ? colored->GetColor() : ColorLabel::None;
      const std::string name = PieceSpriteName(c, p->GetObjectType());
      // Sprites are cached by name, so pieces that look alike share one, and a piece whose colour
      // or type changes simply picks up another entry on the next call.
      auto& sprite = sprites[name];
      if (!sprite) sprite = engine::Sprite::Create(name, {100, 100});
      r->SetSprite(sprite);
      const bool hinted = suggester && std::find(suggester->SuggestPieces.begin(), suggester->SuggestPieces.end(), p) !=
                                           suggester->SuggestPieces.end();
      const float destroyScale = p->StateType() == PieceStateType::Destroying ? 0.5f : 1.0f;
      // The factors multiply: a resting piece is drawn at 0.8, a hinted one at up to 0.8 * 1.12 =
      // 0.896, and one being destroyed at 0.4.
      const float s = 0.8f * destroyScale * (hinted ? pulse : 1.0f);
      r->transform()->SetLocalScale({s, s, 1});
    }
    if (!m_cursor) {
      auto* go = engine::GameObject::Create("Cursor", transform());
      m_cursor = go->AddComponent<engine::SpriteRenderer>();
      m_cursor->SetSprite(cursor);
      m_cursor->SetSortingOrder(100);
      m_cursor->SetColor({1, 1, 1, 0.35f});
    }
    // The indicator may be absent, which counts as no selection; the marker is then switched off
    // rather than left on the last slot.
    Slot* selected = SlotCursorIndicator::Instance() ? SlotCursorIndicator::Instance()->CursorSlot() : nullptr;
    m_cursor->gameObject()->SetActive(selected != nullptr);
    if (selected) m_cursor->transform()->SetPosition(selected->transform()->position());
  }

 private:
  BoardOutline m_outline;
  std::map<Slot*, engine::SpriteRenderer*> m_tiles;
  std::map<Piece*, engine::SpriteRenderer*> m_pieces;
  engine::SpriteRenderer* m_cursor = nullptr;
};

struct DemoState {
  BoardScene scene;
  BoardPlayScene play;
  LevelData level;
  puzzle::gimmicks::BoardGimmicks* gimmicks = nullptr;
  BoardView* view = nullptr;
};
DemoState* g_state = nullptr;

// The fixed step of headless simulation runs (seconds of game time per frame).
constexpr double kSimulationStep = 0.05;

}  // namespace

// Everything that can be rejected in the input is checked before the scene is created, so a bad
// file leaves no half-built board behind.
bool BuildBoardDemo(engine::Engine& engine, const std::string& boardFile, std::string& error) {
  std::string text = kSampleBoard;
  if (!boardFile.empty()) {
    auto read = engine::Files::ReadInputFile(boardFile, kMaxBoardFileBytes, &error);
    if (!read) return false;
    text = *read;
  }
  // A level file (a JSON object) or a board text.
  const auto first = text.find_first_not_of(" \t\r\n");
  // The first character that is not blank decides the format: '{' means a JSON level, anything
  // else a board text. An empty or blank file has no such character and goes to the text parser.
  auto level = first != std::string::npos && text[first] == '{' ? ReadLevelData(text, &error, boardFile)
                                                                : ParseBoardText(text);
  if (!level) {
    // ReadLevelData may already have given a more exact reason, so the general message is used
    // only when none was set.
    if (error.empty()) error = boardFile + ": not a board text (see puzzle/board/BoardScene.h) or a level file";
    return false;
  }
  if (auto layout = CheckLevelLayout(*level)) {
    error = (boardFile.empty() ? std::string("board") : boardFile) + ": " + *layout;
    return false;
  }
  // Static because g_state keeps pointing at it after this function returns, for RunBoardAutoplay.
  static DemoState state;
  g_state = &state;
  state.level = *level;
  // Random-colour cells are left to the initial colouring, which keeps the first board free of matches.
  std::erase_if(state.level.m_slotContentDatas,
                [](const PieceData& p) { return p.m_type == PieceType::NormalPiece && p.m_color == ColorLabel::Random; });
  state.scene = BoardScene::Create();
  const char* rules = "content/board/bomb_rules.json";
  state.play = BoardPlayScene::Add(state.scene, engine::Files::ReadFile(rules) ? rules : "");
  // The layers and special pieces first, then the bombs (which hand their service to the layers').
  puzzle::gimmicks::LayerGimmicks::Install(state.scene);
  const char* bombSettings = "content/board/bomb_settings.json";
  state.gimmicks = &puzzle::gimmicks::InstallGimmicks(state.scene, engine::Files::ReadFile(bombSettings) ? bombSettings : "");
  // Without difficulty settings the board starts with a few planned moves: a line of four and two of three.
  if (state.play.difficulty->m_initialReachInfos.empty())
    state.play.difficulty->m_initialReachInfos = {{{{1, {{4, false}, {3, false}, {3, false}}}}}};
  if (!state.scene.StartLevel(state.level)) return false;

  const auto& rect = state.scene.board->BoardRect;
  auto* grid = state.scene.grid;
  const auto lo = grid->GetTilemapPosition({rect.x, rect.y});
  const auto hi = grid->GetTilemapPosition({rect.x + rect.width - 1, rect.y + rect.height - 1});
  auto* camGo = engine::GameObject::Create("BoardCamera");
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->orthographic = true;
  cam->backgroundColor = {0.1f, 0.11f, 0.16f, 1};
  // The height is held to at least 1 so that a screen without a size cannot cause a division by
  // zero.
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(1, engine::Screen::height()));
  // The orthographic size is half the visible height, so the half width is divided by the aspect
  // before the two are compared, each with one unit of margin. If the corner slots lie 8 units
  // apart both ways, a 16:9 screen needs max(5, 2.8) = 5, while a 9:16 screen needs max(5, 8.9) =
  // 8.9 to fit the width.
  cam->orthographicSize = std::max((hi.y - lo.y) / 2 + 1.0f, ((hi.x - lo.x) / 2 + 1.0f) / aspect);
  camGo->transform()->SetPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, -10});
  state.play.control->m_mainCamera = cam;
  state.view = state.scene.root->AddComponent<BoardView>();
  (void)engine;
  return true;
}

// Drives the engine itself until enough swaps are consumed and the board has come to rest. Returns
// 0 when the swap count was reached, and 1 when no demo was built or when `stop` or the frame
// limit ended the run too early.
int RunBoardAutoplay(engine::Engine& engine, int moves, const std::function<bool()>& stop) {
  if (!g_state) return 1;
  auto& play = g_state->play;
  auto* board = g_state->scene.board;
  board->AutoPlayInterval = 0.2f;
  board->SetIsAutoPlay(true);
  play.suggester->SetIsSuggestable(false);
  const auto start = std::chrono::steady_clock::now();
  long long frames = 0;
  // Bounds a run whose board never offers enough moves or never settles. Ten moves allow 21000
  // frames, or 1050 seconds of game time; the cast comes before the product so that a large count
  // cannot overflow an int.
  const long long frameLimit = static_cast<long long>(moves) * 2000 + 1000;
  // Simulation runs step the clock in coarse fixed steps (one physics step per frame); every duration and
  // wait is measured in game time, so the rules play out as at the display rate, only in fewer frames.
  auto& time = engine::Time::Get();
  // Kept so that the display's physics step can be put back after the loop; the coarse step is
  // meant for this run alone.
  const float displayFixedStep = time.fixedDeltaTime;
  time.fixedDeltaTime = static_cast<float>(kSimulationStep);
  if (g_state->view) g_state->view->paused = true;
  // Reaching the move count is not enough: the last swap may still be moving or setting off
  // cascades, and these belong in the totals.
  while (frames < frameLimit && !(play.swap->ConsumedSwaps >= moves && board->IsBoardStable() && !play.swap->IsSwapping())) {
    if (stop && stop()) break;
    // Stops new swaps once the count is reached, while the loop keeps stepping so that the last
    // move can finish.
    if (play.swap->ConsumedSwaps >= moves) board->SetIsAutoPlay(false);
    engine.Step(kSimulationStep);
    ++frames;
  }
  time.fixedDeltaTime = displayFixedStep;
  // The sprites are as old as the start of the run, so they are brought up to date before anything
  // draws them.
  if (g_state->view) {
    g_state->view->paused = false;
    g_state->view->Sync();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long long matches = play.matches->TotalActivations;
  // Cascades are the matches beyond one per consumed swap: 25 matches in 10 moves give 15. The
  // difference is held at 0, as a swap need not produce a match of its own.
  std::printf("autoplay: moves %lld, matches %lld, cascades %lld, reshuffles %lld, swap-backs %lld, frames %lld, "
              "%.3f s (%.0f moves/s)\n",
              static_cast<long long>(play.swap->ConsumedSwaps), matches,
              std::max(0LL, matches - static_cast<long long>(play.swap->ConsumedSwaps)), play.stalemate->ShuffleCount,
              static_cast<long long>(play.swap->SwapBacks), frames, seconds,
              seconds > 0 ? static_cast<double>(play.swap->ConsumedSwaps) / seconds : 0.0);
  if (auto* gimmicks = g_state->gimmicks) {
    gimmicks->CollectDetonations();
    // Writes the total first, then each kind: counts of 2 for "a" and 3 for "b" give "5 (a 2 b
    // 3)", and an empty map gives "0". The substr drops the space that precedes the first kind.
    auto list = [](const std::map<std::string, long long>& counts) {
      std::string out;
      long long total = 0;
      for (const auto& [kind, n] : counts) {
        out += " " + kind + " " + std::to_string(n);
        total += n;
      }
      return std::to_string(total) + (out.empty() ? "" : " (" + out.substr(1) + ")");
    };
    std::printf("bombs: made %s, detonated %s\n", list(gimmicks->BombsMade).c_str(), list(gimmicks->BombsDetonated).c_str());
  }
  return play.swap->ConsumedSwaps >= moves ? 0 : 1;
}

}  // namespace app
