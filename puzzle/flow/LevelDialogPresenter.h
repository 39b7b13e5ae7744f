#pragma once
// How the level's dialogs meet the player. A dialog of the failure path (continue, retry, give-up
// confirmation, and the master-data messages they open) describes itself as a request; a presenter shows it
// and answers the choice: the button's position in the request, or -1 for the close (its close button, a
// tap on the shield, the back key). The window's presenter builds real dialogs; a headless run answers with
// a policy. The coin shop and the rewarded advert are reached the same way, each behind its own interface.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Task.h"
#include "puzzle/board/BoardTypes.h"

namespace puzzle::flow {

enum class LevelDialogKind { Continue, Retry, GiveupConfirmation, Message };

struct LevelDialogButton {
  std::string caption;
  bool shown = true;
};

struct LevelDialogToggle {
  std::string caption;
  bool interactable = true;
};

// A picture with its count, as the level screen shows a target: the picture is a target's icon, or, when
// `sprite` is empty, the board's picture of `piece` (a bonus piece an offer brings).
struct LevelDialogIcon {
  std::string sprite;
  board::PieceType piece = board::PieceType::None;
  int count = 0;
};

struct LevelDialogRequest {
  LevelDialogKind kind = LevelDialogKind::Message;
  std::string messageId;           // the master-data message of a Message; empty lines take its text
  std::vector<std::string> lines;  // what the dialog shows, line by line
  std::vector<LevelDialogIcon> icons;       // under the lines: the targets in question
  std::vector<LevelDialogIcon> offerIcons;  // beside the first button: what its offer brings
  std::vector<LevelDialogButton> buttons;
  std::vector<LevelDialogToggle> toggles;
};

struct LevelDialogAnswer {
  int choice = -1;          // button position, -1 for close
  std::vector<bool> toggles;  // the toggles' states when the choice was made
};

class ILevelDialogPresenter {
 public:
  virtual ~ILevelDialogPresenter() = default;
  // Ends with a cancellation failure when `token` is cancelled (the dialog then disappears).
  virtual engine::Task<LevelDialogAnswer> Ask(LevelDialogRequest request, engine::CancellationToken token) = 0;
};

// The coin shop: completes when the player has left it.
class ICoinShop {
 public:
  virtual ~ICoinShop() = default;
  virtual engine::Task<void> TryOpenTask() = 0;
};

// A rewarded video advert: 0 failed, 1 skipped, 2 watched to the end.
class IRewardedAdPlayer {
 public:
  virtual ~IRewardedAdPlayer() = default;
  virtual engine::Task<int> ShowTask(std::string from) = 0;
};

// Answers every request on the next frame with a policy: the first scripted answer of the request's kind
// when one is queued, otherwise `policy` (which by default closes every dialog). Requests are recorded.
class PolicyDialogPresenter : public ILevelDialogPresenter {
 public:
  engine::Task<LevelDialogAnswer> Ask(LevelDialogRequest request, engine::CancellationToken token) override;
  void Queue(LevelDialogKind kind, LevelDialogAnswer answer) { m_queued.push_back({kind, std::move(answer)}); }
  void Queue(LevelDialogKind kind, int choice) { Queue(kind, LevelDialogAnswer{choice, {}}); }
  std::function<LevelDialogAnswer(const LevelDialogRequest&)> policy;
  std::vector<LevelDialogRequest> asked;
  // While true the presenter holds every answer back (a dialog that stays up).
  bool hold = false;

 private:
  std::vector<std::pair<LevelDialogKind, LevelDialogAnswer>> m_queued;
};

// The automatic player's answers: up to `coinContinues` coin continues (none once a purse came up short),
// then give up; up to `retries` retries, then back to the field; every message closed.
std::function<LevelDialogAnswer(const LevelDialogRequest&)> AutoPlayerDialogPolicy(int coinContinues, int retries);

// A coin shop in which the player buys `coinsBought` free coins each visit.
class FakeCoinShop : public ICoinShop {
 public:
  engine::Task<void> TryOpenTask() override;
  int coinsBought = 0;
  int visits = 0;
};

// An advert that yields `result` after `seconds` of game time.
class FakeRewardedAdPlayer : public IRewardedAdPlayer {
 public:
  engine::Task<int> ShowTask(std::string from) override;
  int result = 2;
  double seconds = 0.5;
  std::vector<std::string> shown;
};

}  // namespace puzzle::flow
