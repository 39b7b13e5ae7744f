/*
 * Assembles the board's components on one root object, starts levels on them and converts boards
 * to and from text. Parsing sorts the lines into cell rows and extra lines, reads the extras first
 * because generator cells need the finished emission list, then turns each cell into a slot record
 * and a content record of the level. Any malformed token rejects the whole text with a log, so a
 * caller never gets half a level. The resulting level can be passed to the start step, and the
 * writer prints the pieces the built board then holds.
 */
#include "puzzle/board/BoardScene.h"

#include <sstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/FallDirectionIndicator.h"
#include "puzzle/board/FallPathManager.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/PieceColorRateManager.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/StalemateManager.h"

namespace puzzle::board {

BoardScene BoardScene::Create() {
  BoardScene s;
  s.root = engine::GameObject::Create("Board");
  s.grid = s.root->AddComponent<BoardGrid>();
  s.pools = s.root->AddComponent<ObjectPoolManager>();
  // The pools are set up before the board manager is added, since the board rents its elements
  // from them.
  s.pools->CreateBoardPools();
  s.colorRates = s.root->AddComponent<PieceColorRateManager>();
  s.fallPaths = s.root->AddComponent<FallPathManager>();
  s.board = s.root->AddComponent<BoardManager>();
  s.fallDirections = s.root->AddComponent<FallDirectionIndicator>();
  return s;
}

bool BoardScene::StartLevel(const LevelData& level) {
  // Null when another level flow is installed; raising the level and the opening stalemate check
  // are then left to that flow. With the null flow, the level is raised before the board is built,
  // so its subscribers run even for a layout that is then rejected.
  auto* bare = dynamic_cast<NullLevelFlow*>(&Services::LevelFlow());
  if (bare) bare->RaiseLevelInitialize(level);
  if (!board->CreateBoard(level)) return false;
  // A board built at rest gets no stable report, yet may offer no move: it is checked as every later rest.
  // A level flow checks once its start has opened play.
  if (auto* stalemate = StalemateManager::Instance(); bare && stalemate) stalemate->RelocatePiecesIfStalemateAtStart();
  return true;
}

// Black is K because B is taken by blue. A label outside the six, such as the random one, gives a
// question mark.
char ColorLetter(ColorLabel c) {
  switch (c) {
    case ColorLabel::White: return 'W';
    case ColorLabel::Black: return 'K';
    case ColorLabel::Red: return 'R';
    case ColorLabel::Blue: return 'B';
    case ColorLabel::Green: return 'G';
    case ColorLabel::Yellow: return 'Y';
    default: return '?';
  }
}

namespace {
// The inverse of ColorLetter for the six real colours. The question mark has no entry here, so a
// colour list cannot contain a random colour; the cell parser handles that sign itself.
std::optional<ColorLabel> LetterColor(char ch) {
  switch (ch) {
    case 'W': return ColorLabel::White;
    case 'K': return ColorLabel::Black;
    case 'R': return ColorLabel::Red;
    case 'B': return ColorLabel::Blue;
    case 'G': return ColorLabel::Green;
    case 'Y': return ColorLabel::Yellow;
    default: return std::nullopt;
  }
}
std::optional<Direction::Type> SideName(const std::string& s) {
  if (s == "top") return Direction::Type::Top;
  if (s == "bottom") return Direction::Type::Bottom;
  if (s == "left") return Direction::Type::Left;
  if (s == "right") return Direction::Type::Right;
  return std::nullopt;
}
}  // namespace

std::optional<LevelData> ParseBoardText(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> extras;
  std::istringstream in(text);
  std::string line;
  // The first word alone decides where a line goes, so extra lines may also stand between or above
  // the rows without shifting them. Blank lines are skipped and do not count as rows.
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::vector<std::string> tokens;
    for (std::string t; ls >> t;) tokens.push_back(t);
    if (tokens.empty()) continue;
    const std::string& k = tokens[0];
    if (k == "wall" || k == "gate" || k == "colors" || k == "emit")
      extras.push_back(line);
    else
      rows.push_back(tokens);
  }
  LevelData level;
  std::vector<ColorLabel> colors{ColorLabel::Red, ColorLabel::Green, ColorLabel::Blue, ColorLabel::Yellow};
  std::vector<ColorLabel> emit;
  for (const auto& e : extras) {
    std::istringstream ls(e);
    std::string k;
    ls >> k;
    // The list replaces the former one as a whole: it drops the four default colours, and a second
    // line of the same kind overrides the first. An emit line without letters acts like no emit
    // line, while a colors line without letters leaves the level no colour settings.
    if (k == "colors" || k == "emit") {
      std::vector<ColorLabel> list;
      for (std::string t; ls >> t;) {
        auto c = t.size() == 1 ? LetterColor(t[0]) : std::nullopt;
        if (!c) {
          engine::Log::Error("board text: unknown colour {}", t);
          return std::nullopt;
        }
        list.push_back(*c);
      }
      (k == "colors" ? colors : emit) = list;
    } else if (k == "wall") {
      SlotPartitionData p;
      std::string orient;
      // The stream test covers missing words and coordinates that are not numbers; the orientation
      // is compared only after all three were read.
      if (!(ls >> p.m_position.x >> p.m_position.y >> orient) || (orient != "v" && orient != "h")) {
        engine::Log::Error("board text: bad wall line: {}", e);
        return std::nullopt;
      }
      p.m_type = SlotPartitionType::UndestroyableInterceptor;
      p.m_isVertical = orient == "v";
      level.m_slotPartitionDatas.push_back(p);
    } else {
      SlotPartitionData p;
      std::string side;
      // The ID is read last, so a gate line lacking it fails here rather than giving a gate with a
      // default ID.
      if (!(ls >> p.m_position.x >> p.m_position.y >> side >> p.m_ID) || !SideName(side)) {
        engine::Log::Error("board text: bad gate line: {}", e);
        return std::nullopt;
      }
      p.m_type = SlotPartitionType::WarpGate;
      p.m_direction = static_cast<int>(*SideName(side));
      level.m_slotPartitionDatas.push_back(p);
    }
  }
  for (auto c : colors) level.m_pieceGenerateSettings.emplace_back(c, 1.0f);
  // The height must be known before any cell is placed, as y counts up from the bottom row while
  // the text runs from the top.
  const int height = static_cast<int>(rows.size());
  for (int r = 0; r < height; ++r) {
    // Each row is walked to its own length, so rows may differ; cells missing at the right end
    // simply get no slot.
    for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++x) {
      const std::string& t = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
      // With three rows, the first line gets y = 2 and the last y = 0; the leftmost cell has x =
      // 0.
      const Vector2Int pos{x, height - 1 - r};
      // Only a bare sign skips the cell. With a suffix it goes on and is rejected below as an
      // unknown piece letter.
      if (t == "#") continue;
      SlotData slot;
      slot.m_position = pos;
      slot.m_supplySourceDirection = static_cast<int>(Direction::Type::Top);
      // Suffixes may be combined in any order, and of several arrows the last one wins. For
      // example R*< is a red piece in a slot that generates pieces and is refilled from the left.
      for (std::size_t i = 1; i < t.size(); ++i) {
        switch (t[i]) {
          case '*': slot.m_isPieceGenerater = true; break;
          case '<': slot.m_supplySourceDirection = static_cast<int>(Direction::Type::Left); break;
          case '>': slot.m_supplySourceDirection = static_cast<int>(Direction::Type::Right); break;
          case 'v': slot.m_supplySourceDirection = static_cast<int>(Direction::Type::Bottom); break;
          case '^': slot.m_supplySourceDirection = static_cast<int>(Direction::Type::Top); break;
          default: engine::Log::Error("board text: bad cell {}", t); return std::nullopt;
        }
      }
      level.m_slotDatas.push_back(slot);
      PieceData piece;
      piece.m_position = pos;
      const char c = t[0];
      if (auto color = LetterColor(c)) {
        piece.m_type = PieceType::NormalPiece;
        piece.m_color = *color;
      } else if (c == '?') {
        piece.m_type = PieceType::NormalPiece;
        piece.m_color = ColorLabel::Random;
      } else if (c == 'E') {
        piece.m_type = PieceType::EmptyPiece;
      } else if (c == 'P') {
        piece.m_type = PieceType::PieceGeneratorPiece;
        // Without emission colours the generator gets a single random entry, so its list is never
        // empty. Otherwise the entries follow the line's order and repeats are kept: emit R R B
        // gives three entries, two of them red.
        if (emit.empty()) piece.m_generatePieceDatas.push_back({PieceType::NormalPiece, ColorLabel::Random, 1, 1});
        for (auto ec : emit) piece.m_generatePieceDatas.push_back({PieceType::NormalPiece, ec, 1, 1});
      } else if (c == '.') {
        piece.m_type = PieceType::None;  // keeps the slot out of the initial colouring
      } else {
        engine::Log::Error("board text: bad cell {}", t);
        return std::nullopt;
      }
      // Slot and content records are added in pairs, even for a cell without a piece, so both
      // lists have the same length and order.
      level.m_slotContentDatas.push_back(piece);
    }
  }
  return level;
}

// Prints only what the slots hold: generator marks, refill sides, partitions and colour lists are
// left out, so parsing the result does not restore the full level.
std::string BoardToText(const BoardManager& board) {
  std::string out;
  const auto& r = board.BoardRect;
  // Runs from the highest y down to match the parser's row order. The box need not start at zero:
  // with y = 1 and height 2 the rows are y = 2, then y = 1.
  for (int y = r.y + r.height - 1; y >= r.y; --y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      if (x > r.x) out += ' ';
      Slot* slot = board.GetSlot({x, y});
      if (!slot) {
        out += '#';
        continue;
      }
      Piece* p = slot->GetPiece();
      // The cast comes before the type checks, so anything derived from a normal piece prints its
      // colour letter. Kinds without a letter print as @, which the parser does not accept.
      if (!p) out += '.';
      else if (auto* n = dynamic_cast<NormalPiece*>(p)) out += ColorLetter(n->GetColor());
      else if (p->GetPieceType() == PieceType::EmptyPiece) out += 'E';
      else if (p->GetPieceType() == PieceType::PieceGeneratorPiece) out += 'P';
      else out += '@';
    }
    out += '\n';
  }
  return out;
}

}  // namespace puzzle::board
