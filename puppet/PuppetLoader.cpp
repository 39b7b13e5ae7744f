/*
 * Loads story characters from two catalogue templates and remembers them, so that they can be
 * listed and killed. The preloads and the scripts' Load both end in LoadTask, which has LoadCore
 * make one core, or two joined by a PuppetMaster in a field scene, waits for their bodies and only
 * then records the puppet in m_loadedPuppets. Start runs the preloads and then sets the flag that
 * WaitForInitialized polls. The loader or a puppet may be destroyed during a wait, so StartTask
 * and LoadTask hold handles and check them after waiting.
 */
#include "puppet/PuppetLoader.h"

#include <functional>
#include <stdexcept>

#include "boot/AssetAwait.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/assets/Assets.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "puppet/PuppetCore.h"
#include "puppet/PuppetMaster.h"
#include "puppet/PuppetSettings.h"
#include "puppet/PuppetTemplates.h"
#include "script/ScriptInterfaces.h"

namespace puppet {

namespace {

// Out of view until a script places the character.
constexpr engine::Vector3 kOffStage{1000, 1000, 0};

// A kind as the scripts write it: its number or its name.
Kind KindFromScript(const foundation::JsonNode& node) {
  // The range is tested before the cast, and the comparison with the cast value refuses fractions:
  // 3 and 3.0 both give Belgo, while 2.5 (cast to 2), -1 and 7 fall through to the throw.
  if (const foundation::JsonValue* v = node.Obj()) {
    if (const auto* name = v->As<std::string>()) {
      for (int i = 0; i < KindCount; ++i)
        if (*name == KindName(static_cast<Kind>(i))) return static_cast<Kind>(i);
    } else if (v->Is<std::int64_t>() || v->Is<double>()) {
      const double n = node.Get<double>();
      if (n >= 0 && n < KindCount && n == static_cast<int>(n)) return static_cast<Kind>(static_cast<int>(n));
    }
  }
  throw foundation::InvalidOperationException("PuppetLoader.Load: no puppet kind " + node.TextForm());
}

}  // namespace

void PuppetLoader::AwakeChild() {}

// Nothing awaits the preloads here; their end shows only in m_isInitialized. A preload that throws
// ends StartTask before the flag is set.
void PuppetLoader::Start() { StartTask().Forget(); }

engine::Task<void> PuppetLoader::StartTask() {
  engine::Handle<PuppetLoader> self(this);
  foundation::ScriptRegistry::Get().AddTarget(this, "");
  // A copy, because the loop is suspended at each load and must not depend on the member staying
  // unchanged meanwhile.
  const std::vector<Kind> preloads = m_preloadPuppets;
  for (Kind kind : preloads) {
    engine::Task<script::IPuppet*> load = LoadTask(kind, "", "");
    co_await load;
    // The loader may be gone after the wait; no member may be touched then.
    if (!self) co_return;
  }
  m_isInitialized = true;
}

// The strings are taken by value so that they live in the coroutine across its waits. Gives null
// when the loader or the awaited puppet is destroyed during a wait, so callers must check the
// result.
engine::Task<script::IPuppet*> PuppetLoader::LoadTask(Kind kind, std::string puppetName, std::string puppetBody) {
  engine::Handle<PuppetLoader> self(this);
  // Reading the settings can throw, for missing settings or a kind outside the table; it happens
  // before anything is instantiated.
  const std::string name = puppetName.empty() ? PuppetSettings::Instance().Item(kind).name() : puppetName;
  const bool field = IsField();
  engine::Task<PuppetCore*> theaterLoad = LoadCore(kind, HabitatType::Theater, field ? name + "T" : name, puppetBody);
  // Kept as a handle because the theatre core must outlast the loading of the field core. If it is
  // destroyed meanwhile, the master is simply made without it.
  engine::Handle<PuppetCore> theater = co_await theaterLoad;
  if (!self) co_return nullptr;
  script::IPuppet* puppet = nullptr;
  foundation::ScriptRef ref;
  if (field) {
    engine::Task<PuppetCore*> fieldLoad = LoadCore(kind, HabitatType::Field, name + "S", puppetBody);
    engine::Handle<PuppetCore> fieldCore = co_await fieldLoad;
    if (!self) co_return nullptr;
    engine::Handle<PuppetMaster> master = PuppetMaster::Create(name, theater.Get(), fieldCore.Get());
    // Only the master goes under the loader. The cores stay under their own parents, so the master
    // has to kill them itself.
    master->transform()->SetParent(transform(), false);
    engine::Task<void> bodies = master->WaitChangeBody();
    co_await bodies;
    if (!self || !master) co_return nullptr;
    // With the theatre core off, the master's requests go to the field core from the start. A
    // theatre-only character is switched on instead, below.
    master->SetIsTheaterActive(false);
    puppet = master.Get();
    ref = foundation::ScriptRef(master.Get());
  } else {
    engine::Task<void> body = theater->WaitChangeBody();
    co_await body;
    if (!self || !theater) co_return nullptr;
    theater->SetIsTheaterActive(true);
    puppet = theater.Get();
    ref = foundation::ScriptRef(theater.Get());
  }
  // Recorded only when complete: a load that ended early leaves no entry here.
  m_loadedPuppets.push_back(ref);
  co_return puppet;
}

engine::Task<void> PuppetLoader::Load(Kind kind, std::string puppetName, std::string puppetBody) {
  engine::Task<script::IPuppet*> load = LoadTask(kind, std::move(puppetName), std::move(puppetBody));
  co_await load;
}

// Gives a core or throws, never null. The completion callback configures the instance, and the
// code after the wait checks that it really holds a core.
engine::Task<PuppetCore*> PuppetLoader::LoadCore(Kind kind, HabitatType habitat, std::string assetName,
                                                 std::string puppetBody) {
  const bool field = habitat == HabitatType::Field;
  const std::string key = field ? m_field : m_theater;
  engine::Transform* parent = field ? m_fieldParent.Get() : m_theaterParent.Get();
  auto handle = engine::Assets::Get().InstantiateAsync(key, parent, false, true, this);
  // Set up before the waiting load resumes, so the core starts with its kind, habitat and body.
  handle.AddCompleted(
      [kind, habitat, assetName, puppetBody](engine::AsyncOperationHandle<engine::Handle<engine::GameObject>> done) {
        // A failed instantiation is passed over here and reported by the throw after the wait.
        engine::GameObject* go = done.Result().Get();
        if (!go) return;
        go->SetName(assetName);
        if (auto* core = go->GetComponent<PuppetCore>()) {
          core->SetPuppetKind(kind);
          core->SetHabitat(habitat);
          if (!puppetBody.empty()) core->SetPuppetBody(puppetBody);
          core->SetPosition(kOffStage);
        }
        // Activated last, when name, kind, habitat, body and position are already in place.
        go->SetActive(true);
      });
  engine::Task<engine::Handle<engine::GameObject>> made = boot::AwaitHandle(handle);
  engine::Handle<engine::GameObject> go = co_await made;
  PuppetCore* core = go ? go->GetComponent<PuppetCore>() : nullptr;
  if (!core) {
    // An instance without a core is of no use to the caller and would otherwise stay in the scene.
    if (go) KillInstance(go.Get());
    throw std::runtime_error("PuppetLoader: the template '" + key + "' made no puppet core");
  }
  co_return core;
}

// Looks the name up in the script registry, not in m_loadedPuppets. The interface check keeps the
// name of some other script target from being treated as a puppet.
void PuppetLoader::Kill(const std::string& puppetName) {
  foundation::ScriptRef target = foundation::ScriptRegistry::Get().FindTarget(puppetName);
  if (!target.As<script::IPuppet>()) return;
  KillPuppet(target);
  // Besides the killed puppet this drops entries whose puppet has gone by another way.
  std::erase_if(m_loadedPuppets, [&](const foundation::ScriptRef& p) { return !p || p == target; });
}

// Takes at least one frame even if the preloads are already done. The condition reads the flag
// through a handle, so a destroyed loader counts as not ready.
engine::Task<void> PuppetLoader::WaitForInitialized() {
  engine::Handle<PuppetLoader> self(this);
  co_await engine::NextFrame();
  std::function<bool()> ready = [self] { return self && self->m_isInitialized; };
  co_await engine::WaitUntil(ready);
}

// Entries that no longer lead to a puppet are skipped. The pointers are plain ones, so use them at
// once rather than keeping them across a wait.
std::vector<script::IPuppet*> PuppetLoader::LoadedPuppets() const {
  std::vector<script::IPuppet*> list;
  for (const auto& p : m_loadedPuppets)
    if (auto* puppet = p.As<script::IPuppet>()) list.push_back(puppet);
  return list;
}

void PuppetLoader::KillInstance(engine::GameObject* go) {
  auto& assets = engine::Assets::Get();
  if (assets.IsTrackedInstance(go))
    assets.ReleaseInstance(go);
  else
    engine::Destroy(go);
}

// A master kills both of its cores and its own object; a lone theatre core goes straight to
// KillCore.
void PuppetLoader::KillPuppet(const foundation::ScriptRef& puppet) {
  if (auto* master = puppet.As<PuppetMaster>())
    master->Kill();
  else if (auto* core = puppet.As<PuppetCore>())
    KillCore(core);
}

void PuppetLoader::OnBeforeDestroy() {
  // The list is emptied before the first kill, so nothing that a kill sets off can change the list
  // being walked.
  const std::vector<foundation::ScriptRef> puppets = std::move(m_loadedPuppets);
  m_loadedPuppets.clear();
  for (const auto& p : puppets) KillPuppet(p);
}

const foundation::ScriptBinding& PuppetLoader::GetBinding() const {
  // Built once and shared by all loaders. Load needs a custom entry to turn the script's number or
  // name into a Kind and the task into a routine; the argument indexes follow the order of the
  // declared names.
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("PuppetLoader")
          .Custom<PuppetLoader>(
              "Load", {"kind", {"puppetName", ""}, {"puppetBody", ""}},
              [](PuppetLoader& self, const foundation::ScriptArguments& args) {
                return foundation::ScriptResult(foundation::detail::AsRoutine(
                    self.Load(KindFromScript(args.Node(0)), args.Get<std::string>(1), args.Get<std::string>(2))));
              })
          .Op("Kill", &PuppetLoader::Kill, {"puppetName"});
  return binding;
}

const boot::MemberClass& PuppetLoader::GetMembers() const {
  static const boot::MemberClass members = boot::MemberClassBuilder<PuppetLoader>("PuppetLoader")
                                               .Field("m_fieldParent", &PuppetLoader::m_fieldParent)
                                               .Field("m_theaterParent", &PuppetLoader::m_theaterParent)
                                               .Build();
  return members;
}

}  // namespace puppet
