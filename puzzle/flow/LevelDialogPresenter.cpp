/*
 * Answers dialogs, shop visits and adverts without a window: each call is recorded or counted,
 * waits on engine tasks, then yields a queued, policy-made or preset result.
 */
#include "puzzle/flow/LevelDialogPresenter.h"

#include "puzzle/flow/PlayerStock.h"

namespace puzzle::flow {

engine::Task<LevelDialogAnswer> PolicyDialogPresenter::Ask(LevelDialogRequest request, engine::CancellationToken token) {
  asked.push_back(request);
  co_await engine::NextFrame(token);
  auto held = [this] { return !hold; };
  // The queue and the policy are consulted after the hold ends, so an answer queued meanwhile
  // still counts.
  co_await engine::WaitUntil(held, token);
  for (auto it = m_queued.begin(); it != m_queued.end(); ++it) {
    if (it->first != request.kind) continue;
    LevelDialogAnswer answer = std::move(it->second);
    // Erased once used: answers of one kind go out in queue order.
    m_queued.erase(it);
    co_return answer;
  }
  if (policy) co_return policy(request);
  co_return LevelDialogAnswer{};
}

std::function<LevelDialogAnswer(const LevelDialogRequest&)> AutoPlayerDialogPolicy(int coinContinues, int retries) {
  // Shared because copying a std::function copies the lambda; all copies draw on one budget. With
  // coinContinues 2, the third Continue request gets choice 2.
  auto left = std::make_shared<std::pair<int, int>>(coinContinues, retries);
  return [left](const LevelDialogRequest& r) {
    switch (r.kind) {
      case LevelDialogKind::Continue:
        if (left->first > 0 && !r.buttons.empty() && r.buttons[0].shown) {
          --left->first;
          return LevelDialogAnswer{0, {}};
        }
        return LevelDialogAnswer{2, {}};
      case LevelDialogKind::Message:
        if (r.messageId == "coin_short") left->first = 0;
        return LevelDialogAnswer{};
      case LevelDialogKind::Retry:
        if (left->second > 0) {
          --left->second;
          return LevelDialogAnswer{0, {}};
        }
        return LevelDialogAnswer{};
      case LevelDialogKind::GiveupConfirmation:
        return LevelDialogAnswer{1, {}};
    }
    return LevelDialogAnswer{};
  };
}

engine::Task<void> FakeCoinShop::TryOpenTask() {
  ++visits;
  co_await engine::NextFrame();
  // With nothing bought, the visit still counts but the stock is untouched.
  if (coinsBought > 0) PlayerStock::Add("Coin", coinsBought, "CoinShop");
}

engine::Task<int> FakeRewardedAdPlayer::ShowTask(std::string from) {
  shown.push_back(from);
  co_await engine::Delay(seconds);
  co_return result;
}

}  // namespace puzzle::flow
