#pragma once
// The object templates of the shops and the advert player, laid out in code like the other dialogs:
// "CoinShop" with its set and coin panels ("CoinShop/SetPanel", "CoinShop/Panel", "CoinShop/SetRow"), the
// delivery's result dialog "PurchaseDialog", the advert player "AdPlayer" and the profile icon choice
// "UserIconDialog" with its tile "UserIconDialog/Entry".
namespace ui {

void RegisterShopTemplates();
// Makes the real coin shop and advert player the level flow's (its ICoinShop and IRewardedAdPlayer).
void InstallShopServices();

}  // namespace ui
