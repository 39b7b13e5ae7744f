/*
 * Turns an item id into its name, category, icon address and loaded sprite, all starting from the
 * item master record. The address is formed from the category, the load is tied to an owner
 * object, and SetItemIcon puts the finished sprite on an image whose own object is that owner.
 * Lookup failures travel as exceptions up to GetItemIcon, which logs them and yields null.
 */
#include "ui/dialogs/ItemIcon.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Graphic.h"
#include "foundation/core/Debug.h"
#include "foundation/presentation/AsyncOperationHandleAwaiter.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"

namespace ui {

using namespace engine;

namespace {

std::shared_ptr<net::MstItem> Item(const std::string& masterID) {
  auto item = net::MstManager::Instance().GetOne<net::MstItem>(masterID);
  if (!item) throw std::out_of_range("no item master record '" + masterID + "'");
  return item;
}

// Ties the load to the owner's life: the owner's destruction gives the asset back.
void TieToOwner(AsyncOperationHandle<std::shared_ptr<Sprite>> handle, GameObject* owner) {
  // Without an owner no release is registered, so the asset stays loaded.
  if (!owner) return;
  auto registration = std::make_shared<CancellationRegistration>();
  *registration = owner->GetCancellationTokenOnDestroy().Register([handle, registration]() mutable {
    handle.Release();
  });
}

}  // namespace

std::string ItemIcon::GetItemName(const std::string& masterID) { return Item(masterID)->name; }

std::string ItemIcon::GetItemCategoryName(const std::string& masterID) { return Item(masterID)->category; }

// The category picks the form: an id "a1" of category "Costume" whose costume record has puppet
// "p2" gives "ItemIcon/Cosicon_p2.png", while in a category not named here it gives
// "ItemIcon/a1.png".
std::string ItemIcon::IconAddress(const std::string& masterID) {
  const std::string category = GetItemCategoryName(masterID);
  if (category == "Furniture") return "ItemIcon/Furnitureicon.png";
  if (category == "Costume") {
    auto costume = net::MstManager::Instance().GetPrimary<net::MstCostume>(masterID);
    if (!costume) throw std::out_of_range("no costume master record '" + masterID + "'");
    return "ItemIcon/Cosicon_" + costume->puppet + ".png";
  }
  return "ItemIcon/" + masterID + ".png";
}

Task<std::shared_ptr<Sprite>> ItemIcon::GetItemIcon(std::string name, GameObject* owner) {
  std::string address;
  try {
    // The lookups throw for unknown ids; catching here turns a bad id into an empty icon instead
    // of a failed task.
    address = IconAddress(name);
  } catch (const std::exception& e) {
    Debug::LogException(e);
    co_return nullptr;
  }
  auto handle = Assets::Get().LoadAssetAsync<Sprite>(address, owner);
  TieToOwner(handle, owner);
  // A dead owner ends this with a cancellation; a missing asset leaves the result empty.
  auto loaded = foundation::GetAwaiter(handle);
  std::shared_ptr<Sprite> sprite = co_await loaded;
  if (!sprite) Debug::LogException(std::runtime_error(handle.OperationException()));
  co_return sprite;
}

Task<bool> ItemIcon::SetItemIcon(Image* image, std::string name) {
  // The handle is taken before the wait because the image may be destroyed while the sprite loads;
  // the raw pointer could not tell.
  Handle<Image> target = image;
  if (!image) co_return false;
  auto load = GetItemIcon(std::move(name), image->gameObject());
  std::shared_ptr<Sprite> sprite = co_await load;
  if (!target) throw OperationCanceledException();
  if (!sprite) co_return false;
  target->SetSprite(std::move(sprite));
  co_return true;
}

}  // namespace ui
