// Combo numbers and telop kinds, the per-level detonation report, and bombs coming back from the pool.
#include <gtest/gtest.h>

#include "tests/foundation/FakeServices.h"
#include "tests/puzzle/gimmicks/GimmickFixture.h"

namespace puzzle::gimmicks {
namespace {

using board::ObjectType;
using board::PieceType;

TEST(ComboTelopKind, ByNumberWithMiddleThreeAndHighFive) {
  const std::pair<int, ObjectType> cases[] = {
      {1, ObjectType::LowComboTelop},    {2, ObjectType::LowComboTelop},   {3, ObjectType::MiddleComboTelop},
      {5, ObjectType::MiddleComboTelop}, {6, ObjectType::HighComboTelop}, {20, ObjectType::HighComboTelop},
  };
  for (auto [n, kind] : cases) EXPECT_EQ(BombComboManager::TelopKind(n, 3, 5), kind) << n;
}

class ComboTest : public GimmickFixture {};

TEST_F(ComboTest, FirstDetonationOfAChainShowsNoTelop) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  auto* combo = BombComboManager::Instance();
  const int id = combo->GetNewComboID();
  EXPECT_EQ(id, 1);
  combo->UpdateCombo(id);
  EXPECT_EQ(combo->ShowComboTelop(nullptr, id), nullptr);
  combo->UpdateCombo(id);
  ComboTelop* telop = combo->ShowComboTelop(nullptr, id);
  ASSERT_NE(telop, nullptr);
  EXPECT_EQ(telop->Number(), 1);
  EXPECT_EQ(telop->GetObjectType(), ObjectType::LowComboTelop);
  // The telop goes back to its pool when its animation ends.
  engine.StepFrames(60);
  EXPECT_FALSE(telop->gameObject()->activeSelf());
  combo->IsActive = false;
  combo->UpdateCombo(id);
  EXPECT_EQ(combo->GetComboNumber(id), 2);
}

TEST_F(ComboTest, DetonationReportIsOneEventPerKindInFirstCountedOrder) {
  auto analytics = std::make_shared<test::FakeAnalytics>();
  engine.SetService<foundation::IAnalytics>(analytics);
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  // Rows 0 to 2 and the far corner: no blast reaches another bomb.
  for (int y = 0; y < 3; ++y) dynamic_cast<Bomb*>(Place(0, y, PieceType::HorizontalBomb))->Detonate();
  dynamic_cast<Bomb*>(Place(7, 8, PieceType::LargeBomb))->Detonate();
  ASSERT_TRUE(Settle());
  DetonateCounter::Instance()->SendAnalytics();
  ASSERT_EQ(analytics->events.size(), 2u);
  EXPECT_EQ(analytics->events[0].name, "level_bomb");
  EXPECT_EQ(*analytics->events[0].data.at("bomb_name").As<std::string>(), "HorizontalBomb");
  EXPECT_EQ(*analytics->events[0].data.at("bomb_count").As<std::int64_t>(), 3);
  EXPECT_EQ(*analytics->events[1].data.at("bomb_name").As<std::string>(), "LargeBomb");
  EXPECT_EQ(*analytics->events[1].data.at("bomb_count").As<std::int64_t>(), 1);
  // A new level starts from nothing; a level without detonations reports nothing.
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  DetonateCounter::Instance()->SendAnalytics();
  EXPECT_EQ(analytics->events.size(), 2u);
}

TEST_F(ComboTest, ReusedBombStartsOutsideAnyChain) {
  ASSERT_TRUE(Build(PlainBoard(5, 5)));
  auto* first = dynamic_cast<Bomb*>(Place(2, 2, PieceType::MiddleBomb));
  first->SetComboID(7);
  board::Slot* slot = Board().GetSlot({2, 2});
  slot->ReleasePiece();
  Board().RemoveBoardElement(first, false);
  auto* again = dynamic_cast<Bomb*>(Place(2, 2, PieceType::MiddleBomb));
  ASSERT_EQ(again, first);  // the pool handed the same object back
  EXPECT_EQ(again->GetComboID(), 0);
}

}  // namespace
}  // namespace puzzle::gimmicks

namespace puzzle::gimmicks {
namespace {

class LevelNumber : public IGimmickLevel {
 public:
  int PuzzleLevel() const override { return 42; }
};

// The report goes out at the clear and at the failure, each time with the level's number; sending it does
// not empty the counts, only the next level does.
TEST_F(ComboTest, DetonationReportIsSentAtClearAndFailureWithTheLevel) {
  auto analytics = std::make_shared<test::FakeAnalytics>();
  engine.SetService<foundation::IAnalytics>(analytics);
  engine.SetService<IGimmickLevel>(std::make_shared<LevelNumber>());
  engine::Subject<engine::Unit> clear, failed;
  DetonateCounter::Instance()->SubscribeLevelEnd(clear.AsObservable(), failed.AsObservable());
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  dynamic_cast<Bomb*>(Place(4, 4, PieceType::MiddleBomb))->Detonate();
  ASSERT_TRUE(Settle());
  clear.OnNext({});
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(*analytics->events[0].data.at("level").As<std::int64_t>(), 42);
  EXPECT_EQ(*analytics->events[0].data.at("bomb_name").As<std::string>(), "MiddleBomb");
  failed.OnNext({});
  ASSERT_EQ(analytics->events.size(), 2u);
  EXPECT_EQ(*analytics->events[1].data.at("bomb_count").As<std::int64_t>(), 1);
}

}  // namespace
}  // namespace puzzle::gimmicks
