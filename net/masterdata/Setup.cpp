/*
 * Prepares the master-data manager by setting the cipher first, then registering the table
 * packages and finally the item master service. The overload without arguments passes the current
 * settings to the other, so both take the same path. Each call runs the whole sequence again; no
 * state is kept here to tell a first call from a later one.
 */
#include "net/masterdata/Setup.h"

#include "net/masterdata/MstItemMaster.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstSettings.h"

namespace net {

void Setup::Init() { Init(MasterDataSettings::Current()); }

void Setup::Init(const MasterDataSettings& settings) {
  MstManager::SetupCrypto(settings.cryptoKey, settings.cryptoIv, settings.cryptoKeyLength);
  MstManager::SetMstPackage<MstItemPackage>();
  MstManager::SetMstPackage<MstCategoryPackage>();
  MstManager::SetMstPackage<MstAchievementPackage>();
  MstManager::SetMstPackage<MstAdMoviePackage>();
  MstManager::SetMstPackage<MstMessagePackage>();
  MstManager::SetMstPackage<MstPurchasePackage>();
  MstManager::SetMstPackage<MstRewardPackage>();
  MstManager::SetMstPackage<MstFurniturePackage>();
  MstManager::SetMstPackage<MstFurnitureTypesPackage>();
  MstManager::SetMstPackage<MstCostumePackage>();
  MstManager::SetMstPackage<MstSettingsPackage>();
  MstManager::SetMstPackage<MstTotalPeriodLoginBonusPackage>();
  MstManager::SetMstPackage<MstLoginBonusCategoryPackage>();
  MstManager::SetMstPackage<MstUserIconPackage>();
  MstManager::SetMstPackage<MstLevelIconPackage>();
  MstItemMaster::RegisterService();
}

}  // namespace net
