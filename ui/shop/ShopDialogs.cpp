/*
 * Looks the system canvas up on every call and hands out its transform.
 */
#include "ui/shop/ShopDialogs.h"

#include "engine/GameObject.h"
#include "ui/dialogs/ShieldScreen.h"

namespace ui {

engine::Transform* DialogParent() {
  engine::GameObject* canvas = ShieldScreen::systemCanvas();
  return canvas ? canvas->transform() : nullptr;
}

}  // namespace ui
