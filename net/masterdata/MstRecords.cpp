#include "net/masterdata/MstRecords.h"

namespace net {

std::vector<std::shared_ptr<MstReward>> MstRewardPackage::GetRewards(std::string_view rewardID) const {
  std::vector<std::shared_ptr<MstReward>> out;
  Expand(rewardID, 0, out);
  return out;
}

void MstRewardPackage::Expand(std::string_view rewardID, int depth,
                              std::vector<std::shared_ptr<MstReward>>& out) const {
  if (depth > kMaxNesting) {
    engine::Log::Error("{}: the reward set {} nests deeper than {} levels (a set containing itself?); cut off", Name(),
                       rewardID, kMaxNesting);
    return;
  }
  std::vector<std::shared_ptr<MstReward>> candidates;
  long long weightSum = 0;
  for (const auto& [pk, record] : Dictionary()) {
    if (record->RewardID == rewardID) {
      candidates.push_back(record);
      weightSum += record->Weight;
    }
  }
  if (candidates.size() >= 2 && weightSum > 0) {
    int n = static_cast<int>(candidates.size());
    int index = MstRandomRange()(0, n);
    candidates = {candidates[static_cast<std::size_t>(index)]};
  }
  for (auto& c : candidates) {
    if (c->Type == "reward")
      Expand(c->MasterID, depth + 1, out);
    else
      out.push_back(std::move(c));
  }
}

std::shared_ptr<MstLevelIcon> MstLevelIconPackage::GetIcon(int level) const {
  std::shared_ptr<MstLevelIcon> best;
  for (const auto& [pk, record] : Dictionary())
    if (record->level <= level && (!best || record->CompareTo(*best) > 0)) best = record;
  return best;
}

std::vector<std::shared_ptr<MstTotalPeriodLoginBonus>> MstTotalPeriodLoginBonusPackage::GetPeriodLoginBonuses(
    std::string_view categoryID) const {
  std::vector<std::shared_ptr<MstTotalPeriodLoginBonus>> out;
  for (const auto& [pk, record] : Dictionary())
    if (record->CategoryID == categoryID) out.push_back(record);
  return out;
}

}  // namespace net
