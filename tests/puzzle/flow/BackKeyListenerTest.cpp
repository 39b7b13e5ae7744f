/*
 * Sends back key presses to a running level through a fake arbiter and checks what they cause: a
 * notice during the start screen, a return to the field before the first move, a confirmation once
 * a move was made. The fixture registers the fake before the base set-up runs, and Press then
 * offers one press to whichever owner was added last. The counters of notices, decisions and
 * opened dialogs tell whether a press was acted on, ignored or left without an owner.
 */
#include <algorithm>
#include <set>
#include <vector>

#include "PlayerSideFixture.h"

namespace puzzle::flow {
namespace {

// One layer of owners; a press goes to the last owner added, or becomes a notice when it ignores the key.
class FakeBackKeyArbiter : public IBackKeyArbiter {
 public:
  void AddOwner(const void* o) override { owners.push_back(o); }
  void RemoveOwner(const void* o) override {
    auto it = std::find(owners.begin(), owners.end(), o);
    if (it != owners.end()) owners.erase(it);
    ignored.erase(o);
  }
  void AddIgnore(const void* o) override { ignored.insert(o); }
  void RemoveIgnore(const void* o) override { ignored.erase(o); }
  // Asking uses the press up, so a second call in the same frame gets false. An ignoring owner
  // uses it up too, but gets false and a notice.
  bool IsDown(const void* o) override {
    if (!pressed || owners.empty() || owners.back() != o) return false;
    pressed = false;
    if (ignored.count(o)) {
      ++notices;
      return false;
    }
    return true;
  }
  std::vector<const void*> owners;
  std::set<const void*> ignored;
  bool pressed = false;
  int notices = 0;
};

class BackKeyListenerTest : public PlayerSideFixture {
 protected:
  void SetUp() override {
    arbiter = Register<IBackKeyArbiter>(std::make_shared<FakeBackKeyArbiter>());
    PlayerSideFixture::SetUp();
  }
  // A press is offered for one frame only.
  void Press() {
    arbiter->pressed = true;
    Settle(1);
    arbiter->pressed = false;
    Settle(2);
  }
  FakeBackKeyArbiter* arbiter = nullptr;
};

TEST_F(BackKeyListenerTest, DuringTheStartScreenAPressOnlyBringsTheNotice) {
  ASSERT_TRUE(Make("?* ?* ?* ?* ?* ?*\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n", 10));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 30, ColorLabel::Red});
  Start();
  Press();
  EXPECT_EQ(arbiter->notices, 1);
  EXPECT_EQ(side->backKey.Decisions, 0);
  EXPECT_FALSE(Flow().IsReturningToField);
}

TEST_F(BackKeyListenerTest, BeforeTheFirstMoveAPressLeavesAndLaterPressesDoNothing) {
  StartLevel(10);
  Press();
  EXPECT_TRUE(Flow().IsReturningToField);
  EXPECT_EQ(side->backKey.Decisions, 1);
  // With the listener gone from the arbiter, the next press has no owner, which keeps Decisions at
  // 1.
  EXPECT_TRUE(arbiter->owners.empty());
  Press();
  Settle(30);
  EXPECT_EQ(side->backKey.Decisions, 1);
  EXPECT_EQ(app->HeartCount(), 5);
}

TEST_F(BackKeyListenerTest, AfterAMoveOnePressOpensOneConfirmationWhateverFollows) {
  StartLevel(10);
  // Stands for a move already made, without playing a swap.
  Flow().moves.ClearConsumptionMove = 1;
  presenter->hold = true;
  Press();
  Press();
  Press();
  EXPECT_EQ(side->giveupConfirmation.Opened, 1);
  EXPECT_EQ(side->backKey.Decisions, 1);
  presenter->Queue(LevelDialogKind::GiveupConfirmation, 0);  // keep playing
  presenter->hold = false;
  Settle(30);
  EXPECT_FALSE(side->giveupConfirmation.IsExistDialog());
  Press();  // listening again after the half second
  EXPECT_EQ(side->backKey.Decisions, 2);
}

}  // namespace
}  // namespace puzzle::flow
