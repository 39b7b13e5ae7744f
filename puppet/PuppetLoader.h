#pragma once
// The scene-wide loader of story characters. A stage that shows puppets carries one; a field parent set on
// it makes the stage a field scene, where one character of name N is two cores, N + "T" (theatre) and
// N + "S" (field), behind a puppet master named N. In a theatre-only scene the character is its theatre
// core named N. Scripts load and kill characters by name; the field manager awaits WaitForInitialized
// (the preloads) before the field starts; the stage teardown kills every character still loaded.
#include <string>
#include <vector>

#include "boot/TemplateMembers.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"
#include "puppet/PuppetKind.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace script {
class IPuppet;
}

namespace puppet {

class PuppetCore;

class PuppetLoader : public foundation::SingletonBehaviour<PuppetLoader>,
                     public foundation::IScriptTarget,
                     public foundation::IBeforeDestroyEventHandler,
                     public boot::IMemberTable {
 public:
  // Set up before the loader starts (the stage template's values).
  engine::Handle<engine::Transform> m_fieldParent;    // parent of field cores; none: a theatre-only scene
  engine::Handle<engine::Transform> m_theaterParent;  // parent of theatre cores
  std::string m_field;                                // catalogue key of the field core's template
  std::string m_theater;                              // catalogue key of the theatre core's template
  std::vector<Kind> m_preloadPuppets;                 // loaded in this order when the loader starts

  bool IsField() const { return m_fieldParent.Get() != nullptr; }
  bool IsInitialized() const { return m_isInitialized; }

  // Loads one character and gives it. An empty name means the kind's settings name, an empty body the
  // character's remembered costume. Fails when a template does not instantiate or the kind has no settings.
  engine::Task<script::IPuppet*> LoadTask(Kind kind, std::string puppetName = "", std::string puppetBody = "");
  // The same for the scripts: ends when the load has ended.
  engine::Task<void> Load(Kind kind, std::string puppetName, std::string puppetBody);
  // Kills the puppet registered under that name; a name no puppet has does nothing.
  void Kill(const std::string& puppetName);
  // Ends at the first per-frame check at which the preloads are done.
  engine::Task<void> WaitForInitialized();
  // The characters loaded and not yet killed, in load order.
  std::vector<script::IPuppet*> LoadedPuppets() const;

  void OnBeforeDestroy() override;
  const foundation::ScriptBinding& GetBinding() const override;
  // The two parents, which the stage's modifications may set from another template.
  const boot::MemberClass& GetMembers() const override;

 protected:
  void AwakeChild() override;
  void Start() override;

 private:
  engine::Task<void> StartTask();
  engine::Task<PuppetCore*> LoadCore(Kind kind, HabitatType habitat, std::string assetName, std::string puppetBody);
  static void KillPuppet(const foundation::ScriptRef& puppet);
  static void KillInstance(engine::GameObject* go);

  std::vector<foundation::ScriptRef> m_loadedPuppets;
  bool m_isInitialized = false;
};

}  // namespace puppet
