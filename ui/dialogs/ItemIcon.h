#pragma once
// An item's name, category and icon from the item master data. Icons live at "ItemIcon/<id>.png", except
// that every furniture item shares "ItemIcon/Furnitureicon.png" and a costume shows the icon of the
// character wearing it, "ItemIcon/Cosicon_<puppet>.png" (the puppet of the costume record keyed by the id).
//
// An icon load belongs to its caller: it is tied to the owner object given with it, released when that
// object is destroyed, and a load that ends after the owner died is dropped at once, its task ending with a
// cancellation rather than resuming into the dead row or card.
#include <memory>
#include <string>

#include "engine/Task.h"
#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace ui {

class ItemIcon {
 public:
  // Fail with std::out_of_range for an id the item master lacks (or whose record is not valid now).
  static std::string GetItemName(const std::string& masterID);
  static std::string GetItemCategoryName(const std::string& masterID);
  // The icon's address; fails as above, or for a costume without its costume record.
  static std::string IconAddress(const std::string& masterID);

  // The icon sprite, or null (logged) when the id or the asset is missing. The load is held until `owner`
  // is destroyed (for the process without one).
  static engine::Task<std::shared_ptr<engine::Sprite>> GetItemIcon(std::string name, engine::GameObject* owner);
  // Loads the icon into `image` (owned by the image's object); false when there is none.
  static engine::Task<bool> SetItemIcon(engine::Image* image, std::string name);
};

}  // namespace ui
