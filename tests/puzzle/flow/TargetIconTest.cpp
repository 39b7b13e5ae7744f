// A main-target icon's check mark: its appearance, played by its animator when the target is reached,
// sounds the achieved cue once; an icon that starts reached shows the mark at rest and stays silent.
#include "FlowFixture.h"
#include "puzzle/flow/SoundName.h"
#include "puzzle/flow/TargetAnimators.h"

namespace puzzle::flow {
namespace {

using board::ColorLabel;
using board::TargetType;

class TargetIcon : public FlowFixture {
 protected:
  int Cues() {
    auto& sound = static_cast<board::NullBoardSound&>(board::Services::Sound());
    return static_cast<int>(std::count(sound.played.begin(), sound.played.end(), std::string(SoundName::AchieveMainTarget)));
  }
};

TEST_F(TargetIcon, TheCheckMarkAppearsWithItsCueWhenTheTargetIsReached) {
  ASSERT_TRUE(Make(kTwoLines, 10));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 2, ColorLabel::Red});
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 0, ColorLabel::Green});
  Start();
  ASSERT_TRUE(Playable());
  auto& icons = Flow().waves.TargetIcons;
  ASSERT_EQ(icons.size(), 2u);
  MainTargetIcon& red = icons[0];
  MainTargetIcon& green = icons[1];
  ASSERT_NE(red.CheckMarkAnimator(), nullptr);
  ASSERT_NE(green.CheckMarkAnimator(), nullptr);
  EXPECT_TRUE(green.IsCheckMarkShown());
  EXPECT_TRUE(green.CheckMarkAnimator()->GetCurrentAnimatorStateInfo(0).IsName(TargetAnimators::CheckMarkShown));
  EXPECT_TRUE(red.CheckMarkAnimator()->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
  EXPECT_EQ(Cues(), 0);

  MainTarget& target = *Flow().waves.CurrentWave->MainTargets[0];
  target.DecreaseRequired();
  E().StepFrames(30);
  EXPECT_EQ(Cues(), 0) << "one still to go";
  target.DecreaseRequired();
  EXPECT_TRUE(red.IsCheckMarkShown());
  EXPECT_FALSE(red.IsNumberShown());
  EXPECT_TRUE(red.CheckMarkAnimator()->GetCurrentAnimatorStateInfo(0).IsName(TargetAnimators::CheckMarkIn));
  EXPECT_EQ(Cues(), 0) << "the cue comes with the mark's appearance, a moment in";
  E().StepFrames(30);
  EXPECT_EQ(Cues(), 1);
  EXPECT_TRUE(red.CheckMarkAnimator()->GetCurrentAnimatorStateInfo(0).IsName(TargetAnimators::CheckMarkShown));
  red.OnAchieve();  // reached again (an icon shared by two targets): the mark is already there
  E().StepFrames(30);
  EXPECT_EQ(Cues(), 1);
}

}  // namespace
}  // namespace puzzle::flow
