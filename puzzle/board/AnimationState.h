/*
 * Gives the puzzle's animator states shared constants, so that code refers to a C++ name and the
 * spelling the animator expects stands in one place. The inline variables are one object each for
 * the whole program, however many sources include them.
 */
#pragma once
// Every animator state name the puzzle plays, in one place. Names are matched exactly, letter case included.
#include <string>
#include <vector>

namespace puzzle::board::AnimationState {

inline const std::string StartMainTargetsIn = "Target_in";
inline const std::string SlotShine = "SlotShine";
inline const std::string PieceIdle = "Idle";
inline const std::string PieceDestroy = "Destroy";
inline const std::string PieceFall = "Fall";
inline const std::string PieceLanding = "Landing";
inline const std::string PieceSuggestReach = "Suggest";
// Lower case, unlike the piece states around it; capitalising it to match them would name a
// different state.
inline const std::string PieceBounce = "hit";
inline const std::string PieceLiftoff = "Liftoff";
inline const std::string PieceMoveToTargetIcon = "MoveToTargetIcon";
inline const std::string ClearTelopOut = "TelopClear_out";
inline const std::string RightUIOut = "RightBar_out";
inline const std::string LeftUIOut = "LeftBar_out";
inline const std::string TopUIOut = "TopBar_out";
inline const std::string SPGaugeUIOut = "SP_out";
inline const std::string TruckIn = "Truck_in";
inline const std::string TruckOut = "Truck_out";
// Unlike the other entries this list is not const, and it is shared by the whole process, so a
// write to it is seen by its other readers. Index 0 holds the name ending in _1, index 4 the one
// ending in _5.
inline std::vector<std::string> CargoFruitsPileUp = {"Fruits2_1", "Fruits2_2", "Fruits2_3", "Fruits2_4", "Fruits2_5"};
inline const std::string ClearStarScaleDown = "Clear_Star_out";
// The gauge, help, move count and sub-target states end in "_idol", while the piece state above is
// "Idle". Keep both spellings.
inline const std::string SpecialGaugeIdol = "SP_idol";
inline const std::string SpecialGaugeCharge = "SP_charge";
inline const std::string SpecialGaugeFullCharge = "SP_fullcharge";
inline const std::string ExcellentTelopEnd = "TelopGoodjob_out";
inline const std::string GainCoinWindowIn = "Clear_Coin_in1";
inline const std::string MainTargetIconBounce = "MainTargetIcon_in";
inline const std::string HelpItemSuggestStart = "UseInfo_in";
inline const std::string HelpItemSuggestEnd = "UseInfo_out";
inline const std::string HelpItemSuggestInvisible = "UseInfo_idol";
inline const std::string MoveCountIdle = "MoveText_idol";
inline const std::string MoveCountBecomeFew = "MoveText_loop2";
inline const std::string SubTargetWindowIdle = "SubTargetWindow_idol";
inline const std::string SubTargetWindowRewardWait = "SubTargetWindow_loop";
inline const std::string GloveClose = "Ef_tebukuro_close01";

}  // namespace puzzle::board::AnimationState
