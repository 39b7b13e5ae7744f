/*
 * Checks the talk trigger sent when a level ends: first its text from hand-filled facts, then the
 * path through a running level, where facts are collected from the flow and a local time, the
 * trigger is sent, and the stored coins and play counters are read back.
 */
#include "PlayerSideFixture.h"
#include "puzzle/flow/ClearSequence.h"

namespace puzzle::flow {
namespace {

TEST(ClearSequenceTalk, TheTriggerTextByteForByte) {
  TalkFacts f;
  f.mimletName = "Pipo";
  f.level = 12;
  f.clear = true;
  f.playnum = 3;
  f.continueCount = 1;
  f.rest = 4;
  f.steps = 21;
  f.norma = 0;
  f.heart = 5;
  f.totalplay = 40;
  f.totalmiss = 7;
  f.getmoney = 35;
  f.money = 1235;
  f.week = 5;
  f.month = 3;
  f.day = 14;
  f.hour = 15;
  f.minutes = 9;
  EXPECT_EQ(ClearSequence::MakeTalkTrigger(f),
            "onTrigger(\"talk\", {to: \"Pipo\",level:12,mainchara:\"Pipo\",clear:true,playnum:3,continue:1,rest:4,"
            "steps:21,norma:0,heart:5,totalplay:40,totalmiss:7,getmoney:35,money:1235,week:5,month:3,day:14,"
            "hour:15,minutes:9})");
  // An empty name leaves empty quotes in both name fields; neither field is dropped.
  f.clear = false;
  f.mimletName = "";
  EXPECT_EQ(ClearSequence::MakeTalkTrigger(f),
            "onTrigger(\"talk\", {to: \"\",level:12,mainchara:\"\",clear:false,playnum:3,continue:1,rest:4,"
            "steps:21,norma:0,heart:5,totalplay:40,totalmiss:7,getmoney:35,money:1235,week:5,month:3,day:14,"
            "hour:15,minutes:9})");
}

class ClearSequenceTest : public PlayerSideFixture {};

TEST_F(ClearSequenceTest, TheTriggerReportsTheCoinsAfterTheLevelAndTheyAreStoredAfterIt) {
  StartLevel(10);
  SetCoins(100);
  Flow().coins.CoinCount = 25;
  Flow().ctx.app.CurrentLevelPlay = 2;
  Flow().ctx.app.CurrentLevelContinue = 3;
  // Friday 2025-03-14 15:09 local time.
  const long long local = 1741964940;
  // Read as UTC the stamp already gives 15:09, so no zone shift may be added. Money is 100 held
  // plus 25 gained.
  auto facts = ClearSequence::CollectTalkFacts(Flow(), local);
  EXPECT_EQ(facts.week, 5);
  EXPECT_EQ(facts.month, 3);
  EXPECT_EQ(facts.day, 14);
  EXPECT_EQ(facts.hour, 15);
  EXPECT_EQ(facts.minutes, 9);
  EXPECT_EQ(facts.money, 125);
  EXPECT_EQ(facts.heart, 5);
  ClearSequence::SendTalkTrigger(Flow(), local);
  ASSERT_FALSE(Sent().empty());
  // The text must carry 2 and 3 although the same call zeroes both counters, so they are read
  // before the reset.
  EXPECT_NE(Sent().back().find(",playnum:2,continue:3,"), std::string::npos);
  EXPECT_NE(Sent().back().find(",getmoney:25,money:125,"), std::string::npos);
  EXPECT_EQ(Coins(), 125);
  EXPECT_EQ(Flow().ctx.app.CurrentLevelPlay, 0);
  EXPECT_EQ(Flow().ctx.app.CurrentLevelContinue, 0);
}

}  // namespace
}  // namespace puzzle::flow
