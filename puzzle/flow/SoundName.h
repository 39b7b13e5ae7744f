/*
 * Holds the cue strings as constants that level code passes to FlowContext::PlaySe, as the
 * settings window, retry dialog, start balloon and special gauge do. Being inline constexpr, they
 * can be included in many source files without clashing definitions. Nothing here checks that a
 * cue exists, and the strings mix upper and lower case, so each must be kept exactly as spelled.
 * Where two entries share a cue, editing one string leaves the other on the old cue.
 */
#pragma once
// The cue names of every sound effect a level plays; parts play their sounds through these constants and
// never spell a cue themselves. Several entries share one cue.
namespace puzzle::flow::SoundName {

inline constexpr const char* PuzzleStart = "se_jin_puz_start";
inline constexpr const char* MainTargetsTelopPopOnPuzzleStart = "se_puz_tgwindow";
inline constexpr const char* GameOverWindowPop = "se_puz_window_lose";
inline constexpr const char* RetryWindowPop = "se_puz_window_restart";
inline constexpr const char* ClearTelopPop = "se_jin_puz_clear";
// Same cue as BonusTimeBombGenerate.
inline constexpr const char* BoosterGenerate = "se_puz_bonus_moves02";
inline constexpr const char* LoadFruitOnBonusTime = "se_puz_bonus_on_fruit";
inline constexpr const char* GainCoinOnBonusTime = "se_puz_bonus_coinup";
inline constexpr const char* StarLand = "se_puz_bonus_landingstar";
inline constexpr const char* StarMove = "se_puz_bonus_movestar";
inline constexpr const char* MoveCoin = "se_puz_bonus_movecoin";
inline constexpr const char* GetResource = "se_puz_bonus_getstar";
inline constexpr const char* StalemateTelopPop = "se_puz_deadlock";
inline constexpr const char* ShuffleTelopPop = "se_puz_shuffle_telop";
inline constexpr const char* PieceShuffleMove = "se_puz_shuffle_piece";
inline constexpr const char* ColorSweepMix = "se_puz_sppiece01";
inline constexpr const char* ColorSweepMixDamage = "se_puz_sppiece02";
// Same cue as SpecialGaugeToColorSweepBombEffectGenerate.
inline constexpr const char* ColorSweepGenerateTrailer = "se_puz_sppiece03";
inline constexpr const char* ColorSweepGenerate = "se_puz_sppiece04";
inline constexpr const char* ColorSweepFire = "se_puz_sppiece05";
inline constexpr const char* ColorSweepDamage = "se_puz_sppiece06";
inline constexpr const char* ProceedMainTargetCount = "se_puz_target_piece";
inline constexpr const char* AchieveMainTarget = "se_puz_target_clear";
inline constexpr const char* MoveCountToBombEffect = "se_puz_bonus_moves01";
inline constexpr const char* BonusTimeBombGenerate = "se_puz_bonus_moves02";
inline constexpr const char* SwapPieceMove = "SE_PUZ_PIECE01";
// Ends in a single 0, where the cues on either side end in two digits.
inline constexpr const char* ActivateMatchNameBase = "SE_PUZ_RENSA0";
inline constexpr const char* GenerateBomb = "SE_PUZ_POWPIECE01";
inline constexpr const char* SlotGravity = "se_puz_wind01";
inline constexpr const char* HelpItemSuggest = "se_puz_help_suggest";
inline constexpr const char* ScissorsCut = "SE_PUZ_HELP01";
inline constexpr const char* PutGlove = "SE_PUZ_HELP03";
// The numbers of the three HELP cues do not follow the order of the entries: the glove has 03 and
// the move 02.
inline constexpr const char* HelpItemMove = "SE_PUZ_HELP02";
// Played when a bomb's piece type fills the gauge; adding a plain amount is silent.
inline constexpr const char* SpecialGaugeIncrease = "se_puz_spgage01";
inline constexpr const char* SpecialGaugeMax = "se_puz_spgage02";
// Played for each target slot when its change begins; ColorSweepBombGenerate follows for the same
// slot after the comet's duration.
inline constexpr const char* SpecialGaugeToColorSweepBombEffectGenerate = "se_puz_sppiece03";
inline constexpr const char* ChestnutDamaged = "SE_PUZ_IGAGURI01";
inline constexpr const char* DuckFall = "SE_PUZ_KAMO01";
inline constexpr const char* DuckFly = "SE_PUZ_KAMO02";
inline constexpr const char* MissileDetonate = "SE_PUZ_ROCKET01";
inline constexpr const char* MissileLanding = "SE_PUZ_ROCKET02";
inline constexpr const char* CrackerDetonate = "SE_PUZ_CRACKER01";
inline constexpr const char* TripleCrossBombDetonate = "se_puz_bigcrossbomb01";
inline constexpr const char* BombDetonate = "SE_PUZ_BOMB01";
inline constexpr const char* DynamiteDetonate = "SE_PUZ_DYNAMITE01";
inline constexpr const char* ColorSweepBombGenerate = "se_puz_sppiece04";
// Shares its cue with ColorSweepFire, not with the similarly named ColorSweepGenerateTrailer,
// which uses 03.
inline constexpr const char* ColorSweepTrailerEffectGenerate = "se_puz_sppiece05";
// Same cue as ColorSweepDamage.
inline constexpr const char* PieceDestroyByColorSweep = "se_puz_sppiece06";
inline constexpr const char* BoxDamaged = "SE_PUZ_DAMAGE01";
inline constexpr const char* RopeDamaged = "SE_PUZ_ROPE01";
inline constexpr const char* WeedMultiply = "se_puz_bubble01";
inline constexpr const char* WeedDamaged = "se_puz_bubble02";
inline constexpr const char* NewspaperDamaged = "se_puz_leaf01";
inline constexpr const char* BeckoningCatUnearth = "se_puz_maneki01";
inline constexpr const char* SpiderwebMultiply = "se_puz_spider01";
inline constexpr const char* SpiderwebDamaged = "se_puz_spider02";
// The cue number rises as the hit points in the name fall: 3, 2, 1 give 01, 02, 03.
inline constexpr const char* DharmaHp3Damaged = "se_puz_lantern01";
inline constexpr const char* DharmaHp2Damaged = "se_puz_lantern02";
inline constexpr const char* DharmaHp1Damaged = "se_puz_lantern03";
inline constexpr const char* SubTargetWindowTap = "SE_PUZ_SUB01";
inline constexpr const char* SubRewardWait = "se_puz_subtarget_wait";
inline constexpr const char* SystemWindowOpen = "se_sys_choices_op";
// ToggleWindow plays this before it calls Close. Close itself is silent, so the closing on a level
// clear makes no sound.
inline constexpr const char* SystemWindowClose = "se_sys_choices_close";
inline constexpr const char* SystemButtonTap = "se_sys_maru01";

}  // namespace puzzle::flow::SoundName
