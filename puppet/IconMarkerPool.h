#pragma once
// The scene's off-screen markers of the field characters: one marker per field core, made from the icon
// template of its kind under the parent rectangle, all switched on or off together (talks hide them).
// The pool is the stage's one instance; field cores find it as their icon-marker link, the talk as the
// icon-marker service.
#include <string>
#include <vector>

#include "boot/TemplateMembers.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "foundation/core/Singleton.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"
#include "puppet/IconMarkerLink.h"
#include "script/FieldLink.h"

namespace engine {
class Engine;
class RectTransform;
}  // namespace engine

namespace puppet {

class IconMarker;

class IconMarkerPool : public foundation::SingletonBehaviour<IconMarkerPool>,
                       public IIconMarkerLink,
                       public script::IIconMarkers,
                       public foundation::IBeforeDestroyEventHandler,
                       public boot::IMemberTable {
 public:
  // Set up with the stage: the engine template of each kind's icon, indexed by kind, and the screen area
  // markers are placed in (their parent).
  std::vector<std::string> icons;
  engine::Handle<engine::RectTransform> m_parentRect;
  engine::Vector3 m_iconOffset{0, 0.7f, 0};

  // A marker of the kind that follows the field puppet's node; a kind without an icon gets none (logged).
  void Add(Kind kind, engine::GameObject* fieldPuppet) override;
  void SetActive(bool v);
  void SetMarkersVisible(bool visible) override { SetActive(visible); }
  const std::vector<engine::Handle<IconMarker>>& Markers() const { return m_iconList; }
  // The application is quitting: the teardown then leaves the markers alone.
  void OnApplicationQuit() { m_isQuit = true; }

  void OnBeforeDestroy() override;
  const boot::MemberClass& GetMembers() const override;

  // The marker templates, one per kind ("Marker/<Kind>": the character's round portrait), and their
  // names in kind order for `icons`.
  static void RegisterIcons(engine::Engine& engine);
  static std::vector<std::string> IconNames();

 protected:
  void AwakeChild() override;

 private:
  std::vector<engine::Handle<IconMarker>> m_iconList;
  bool m_isQuit = false;
};

}  // namespace puppet
