/*
 * Covers continue offers from text to sale. The parser turns a JSON list into offers or rejects it
 * as a whole; then a registered source feeds the game over flow, where a queued dialog answer buys
 * each continue. Coins and moves carry over from one game over to the next, so the later
 * expectations build on the earlier ones.
 */
#include <algorithm>

#include "PlayerSideFixture.h"
#include "puzzle/flow/ContinueOfferSource.h"

namespace puzzle::flow {
namespace {

using gameover::ContinueMaster;
using gameover::ParseContinueOffers;

TEST(ContinueOffersText, GoodListsReadInOrderAndBrokenTextGivesNone) {
  auto offers = ParseContinueOffers(R"([{"Coin": 90, "MoveCount": 5},
      {"Coin": 180, "MoveCount": 5, "BonusPieces": [{"PieceType": 104, "Number": 1}]},
      {"Coin": 300, "MoveCount": 15, "BonusPieces": [{"PieceType": 104, "Number": 1}, {"PieceType": 106, "Number": 2}]}])");
  ASSERT_TRUE(offers);
  ASSERT_EQ(offers->size(), 3u);
  EXPECT_EQ((*offers)[0].m_coin, 90);
  EXPECT_EQ((*offers)[0].m_moveCount, 5);
  EXPECT_TRUE((*offers)[0].m_bonusPieces.empty());
  ASSERT_EQ((*offers)[2].m_bonusPieces.size(), 2u);
  // Piece type numbers in the text map straight to the enum, here 106; list order is kept.
  EXPECT_EQ((*offers)[2].m_bonusPieces[1].m_pieceType, PieceType::MiniCrossAndMissileBomb);
  EXPECT_EQ((*offers)[2].m_bonusPieces[1].m_number, 2);
  // An empty list is a valid result with no offers, distinct from the empty result that broken
  // text gives.
  ASSERT_TRUE(ParseContinueOffers("[]"));
  EXPECT_TRUE(ParseContinueOffers("[]")->empty());

  engine::Log::SetConsoleOutput(false);
  // One bad entry spoils the whole list, even after a good one as in the last case. Both numbers
  // are required and must be whole, not negative and within int range; 99999999999 is too large.
  for (const char* broken : {"", "{}", "[1]", "not json", R"([{"Coin": 10}])", R"([{"MoveCount": 5}])",
                             R"([{"Coin": -1, "MoveCount": 5}])", R"([{"Coin": 1.5, "MoveCount": 5}])",
                             R"([{"Coin": "10", "MoveCount": 5}])", R"([{"Coin": 10, "MoveCount": 99999999999}])",
                             R"([{"Coin": 10, "MoveCount": 5, "BonusPieces": {}}])",
                             R"([{"Coin": 10, "MoveCount": 5, "BonusPieces": [{"PieceType": 104}]}])",
                             R"([{"Coin": 10, "MoveCount": 5, "BonusPieces": [{"PieceType": 9999, "Number": 1}]}])",
                             R"([{"Coin": 10, "MoveCount": 5, "BonusPieces": [{"PieceType": 104, "Number": -2}]}])",
                             R"([{"Coin": 10, "MoveCount": 5}, 7])"})
    EXPECT_FALSE(ParseContinueOffers(broken)) << broken;
}

class FixedOffers : public gameover::IContinueOfferSource {
 public:
  std::vector<ContinueMaster> ContinueOffers() override {
    ++asked;
    return offers;
  }
  std::vector<ContinueMaster> offers;
  int asked = 0;
};

class ContinueOffersTest : public PlayerSideFixture {
 protected:
  // The dialog answer must be queued before this call, since the game over runs to its end here,
  // within 600 frames or 20 seconds.
  void RunGameOver() {
    auto task = side->gameOver.Activate(gameover::GameoverType::MoveCount0);
    ASSERT_TRUE(engine.StepUntil([&] { return task.IsCompleted(); }, 600, 1.0 / 30.0));
    task.GetResult();
  }
};

TEST_F(ContinueOffersTest, TheRegisteredSourcesOffersAreShownAndSoldAndAnEmptySourceKeepsTheScenes) {
  StartLevel(10);
  SetCoins(500);
  auto source = std::make_shared<FixedOffers>();
  source->offers = {{70, 4, {}}, {140, 9, {}}};
  engine.SetService<gameover::IContinueOfferSource>(source);
  const int moves = Flow().moves.RemainMove();
  presenter->Queue(LevelDialogKind::Continue, 0);
  RunGameOver();
  EXPECT_EQ(source->asked, 1);
  ASSERT_FALSE(presenter->asked.empty());
  EXPECT_NE(presenter->asked.back().buttons[0].caption.find("コイン70枚で+4手"), std::string::npos);
  EXPECT_EQ(Coins(), 430);
  EXPECT_EQ(Flow().moves.RemainMove(), moves + 4);
  // The second continue takes the source's second offer.
  presenter->Queue(LevelDialogKind::Continue, 0);
  // The price rises to 140 for 9 moves: 430 - 140 = 290 coins, and 4 + 9 = 13 extra moves.
  RunGameOver();
  EXPECT_EQ(Coins(), 290);
  EXPECT_EQ(Flow().moves.RemainMove(), moves + 13);
  // A source without offers leaves the table as it is.
  source->offers.clear();
  // The third continue is past the end of the two offers, so the last one is sold again: 290 - 140
  // = 150.
  presenter->Queue(LevelDialogKind::Continue, 0);
  RunGameOver();
  EXPECT_EQ(Coins(), 150);
  EXPECT_EQ(side->gameOver.ContinueMasterTable.size(), 2u);
}

}  // namespace
}  // namespace puzzle::flow
