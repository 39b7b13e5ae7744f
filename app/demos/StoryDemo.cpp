#include "app/demos/StoryDemo.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "engine/assets/Assets.h"
#include "field/TheaterCamera.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "puppet/PuppetCore.h"
#include "puppet/PuppetLoader.h"
#include "puppet/PuppetTemplates.h"
#include "script/Balloon.h"
#include "script/JavaScriptEngine.h"
#include "script/JavaScriptHandler.h"
#include "script/JsSceneManager.h"
#include "script/Talk.h"
#include "script/Wipe.h"

namespace demos {
namespace {

using namespace engine;

// The player's tap between lines: a click, a touch, Space or Return (or, when set, a few seconds).
class DemoTapWait : public Component, public script::ITapWait {
 public:
  float autoAdvanceSeconds = 0;

  Task<void> Wait(float timeout) override {
    const CancellationToken alive = GetCancellationTokenOnDestroy();
    const float limit = timeout > 0 ? timeout : autoAdvanceSeconds;
    // From the next frame: the tap that ended the previous line is not this one's.
    co_await NextFrame(alive);
    float waited = 0;
    while (!Tapped() && (limit <= 0 || waited < limit)) {
      co_await NextFrame(alive);
      waited += Time::Get().deltaTime;
    }
  }

 private:
  static bool Tapped() {
    if (Input::GetMouseButtonDown(0) || Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return))
      return true;
    for (const auto& t : Input::touches())
      if (t.phase == TouchPhase::Began) return true;
    return false;
  }
};

// The story's wipes without the start-up's fade: the set is simply shown.
class InstantFade : public script::IScreenFade {
 public:
  void FadeIn() override {}
  void FadeOut() override {}
  Task<void> WaitForFade() override { co_return; }
};

// Plays the first chapter once the page is up, and again a little after it ends.
Task<void> PlayChapters(Handle<GameObject> owner) {
  const CancellationToken alive = owner->GetCancellationTokenOnDestroy();
  Task<void> ready = script::JavaScriptEngine::WaitForInitialized(alive);
  co_await ready;
  Task<void> started = boot::Initializer::WaitForInitialized(alive);  // the puppets' settings
  co_await started;
  co_await NextFrame(alive);
  auto* js = script::JavaScriptEngine::Instance();
  for (;;) {
    js->Runtime().Evaluate("globalThis.demoDone = false; Chapters.get(1).play().then(() => { demoDone = true; })"
                           ".catch((e) => { console.error(e.message); demoDone = true; });");
    auto done = [js] { return js->Runtime().EvaluateToString("String(demoDone)").value_or("true") == "true"; };
    co_await WaitUntil(done, alive);
    co_await Delay(2.0, alive);
  }
}

GameObject* Figure(const std::string& sprite, Vector3 position, Vector2 pixels, int order) {
  auto* go = GameObject::Create(sprite);
  go->transform()->SetPosition(position);
  auto* r = go->AddComponent<SpriteRenderer>();
  r->SetSprite(Sprite::Create(sprite, pixels));
  r->SetSortingOrder(order);
  return go;
}

void Build(const std::string& contentDir, float autoAdvanceSeconds) {
  auto& eng = Engine::Current();
  eng.SetService<script::IScreenFade>(std::make_shared<InstantFade>());

  // The set: sky, lawn, the overgrown gate behind the two characters.
  auto* camGo = GameObject::Create("TalkCamera");
  camGo->SetTag("MainCamera");
  auto* camera = camGo->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 3;
  camera->backgroundColor = Color(0.62f, 0.82f, 0.95f);
  camGo->transform()->SetPosition({0, 1.6f, -10});
  camGo->AddComponent<field::TheaterCamera>();
  auto* lawn = GameObject::Create("Lawn");
  lawn->transform()->SetPosition({0, -0.8f, 2});
  lawn->transform()->SetLocalScale({14, 1.8f, 1});
  auto* lawnShape = lawn->AddComponent<MeshRenderer>();
  lawnShape->SetColor(Color(0.45f, 0.72f, 0.36f));
  lawnShape->SetSortingOrder(-10);
  Figure("Field/GardenGate.png", {0, 1.3f, 1}, {260, 240}, -5);

  // The start-up that the puppets wait for, with the content's settings (the puppets' among them); the
  // demo has no master data.
  auto& assets = Assets::Get();
  assets.SetContentFolder(contentDir);
  if (!assets.LocalCatalog()) assets.LoadLocalCatalog(contentDir + "/catalog.json");
  puppet::RegisterPuppetContent(eng);
  GameObject::Create("SceneTransition")->AddComponent<boot::SceneTransitionContainer>();
  auto* init = GameObject::Create("Initializer")->AddComponent<boot::Initializer>();
  init->masterDataStep = []() -> Task<void> { co_return; };

  // The speakers are placeholder puppets that the chapter brings on stage through the scene's puppet
  // loader: field cores (their movement targets in the field's room), theatre cores (hidden) in the
  // theatre's room.
  GameObject::Create(puppet::PuppetCore::FieldRoomName)->transform()->SetPosition({0, -0.6f, 0});
  auto* fieldPuppets = GameObject::Create("FieldPuppets");
  auto* theaterRoom = GameObject::Create(puppet::PuppetCore::TheaterRoomName);
  auto* loaderGo = GameObject::Create("PuppetLoader");
  loaderGo->SetActive(false);
  auto* loader = loaderGo->AddComponent<puppet::PuppetLoader>();
  loader->m_fieldParent = fieldPuppets->transform();
  loader->m_theaterParent = theaterRoom->transform();
  loader->m_field = puppet::FieldCoreTemplate;
  loader->m_theater = puppet::TheaterCoreTemplate;
  loaderGo->SetActive(true);
  script::BalloonManager::RegisterDefaultTemplate();
  auto* canvasGo = GameObject::Create<RectTransform>("BalloonCanvas");
  canvasGo->AddComponent<Canvas>()->SetSortingOrder(10);
  auto* layerGo = GameObject::Create<RectTransform>("Balloons", canvasGo->transform());
  auto* layer = static_cast<RectTransform*>(layerGo->transform());
  layer->Stretch();
  auto* balloons = canvasGo->AddComponent<script::BalloonManager>();
  balloons->m_parent = layer;
  auto* hintGo = GameObject::Create<RectTransform>("Hint", canvasGo->transform());
  auto* hintRect = static_cast<RectTransform*>(hintGo->transform());
  hintRect->SetAnchors({1, 0}, {1, 0});
  hintRect->SetPivot({1, 0});
  hintRect->SetSizeDelta({420, 40});
  hintRect->SetAnchoredPosition({-16, 12});
  auto* hint = hintGo->AddComponent<Text>();
  hint->SetText("クリック / Space で次へ");
  hint->SetFontSize(20);
  hint->SetAlignment(TextAnchor::LowerRight);
  hint->SetColor(Color(0.15f, 0.2f, 0.3f));

  // The script bridge, the talk and the tap wait.
  auto* root = GameObject::Create("Script");
  root->AddComponent<script::JavaScriptEngine>();
  root->AddComponent<script::JavaScriptHandler>();
  root->AddComponent<script::JsSceneManager>();
  root->AddComponent<script::Wipe>();
  auto* talk = root->AddComponent<script::Talk>();
  talk->m_talkCameraObject = camGo;
  auto* tap = root->AddComponent<DemoTapWait>();
  tap->autoAdvanceSeconds = autoAdvanceSeconds;
  foundation::ScriptRegistry::Get().AddTarget(tap, "WaitForInput");
  script::JavaScriptEngine::SetScriptFile(contentDir + "/scripts/main.html");
  PlayChapters(root).Forget();
}

}  // namespace

void RegisterStoryDemo(const std::string& contentDir, float autoAdvanceSeconds) {
  Engine::Current().RegisterScene(StoryDemoScene,
                                  [contentDir, autoAdvanceSeconds] { Build(contentDir, autoAdvanceSeconds); });
}

}  // namespace demos
