#pragma once
// The object templates of the shops and the advert player, laid out in code like the other dialogs:
// "CoinShop" with its set and coin panels ("CoinShop/SetPanel", "CoinShop/Panel", "CoinShop/SetRow"), the
// advert player "AdPlayer" and the profile icon choice "UserIconDialog" with its tile "UserIconDialog/Entry".
// The delivery's result dialog "PurchaseDialog" is a reward dialog of the presents' templates.
namespace ui {

void RegisterShopTemplates();
// Makes the real coin shop and advert player the level flow's (its ICoinShop and IRewardedAdPlayer).
void InstallShopServices();

}  // namespace ui
