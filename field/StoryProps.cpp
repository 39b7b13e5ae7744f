#include "field/StoryProps.h"

#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Timeline.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Light.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "field/HomeStage.h"
#include "field/LightMixer.h"
#include "field/TheaterCamera.h"
#include "foundation/presentation/CameraHelpers.h"
#include "foundation/presentation/IsoElements.h"
#include "foundation/presentation/TimelineClips.h"
#include "foundation/presentation/VerticalTextMesh.h"
#include "puppet/BurnOut.h"
#include "puppet/PuppetCore.h"
#include "puppet/PuppetTemplates.h"
#include "script/CanvasPrefabControl.h"
#include "script/IsoPrefabControl.h"
#include "script/JsPrefabLoader.h"
#include "script/TheaterPrefabControl.h"
#include "ui/dialogs/OneShot.h"
#include "services/sound/PositionalSound.h"
#include "ui/dialogs/DialogBuilder.h"

namespace field::StoryProps {

using namespace engine;
namespace DB = ui::DialogBuilder;

using HomeStage::Ink;
using HomeStage::Paper;
using puppet::Shape;

namespace {

// --- lower bodies: the controls alone, for props that are only a look ---

GameObject* BuildCanvasLowerBody(Transform* parent) {
  auto* rt = DB::NewRect("CanvasLowerBody", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200});
  rt->gameObject()->AddComponent<script::CanvasPrefabControl>();
  return rt->gameObject();
}

GameObject* BuildIsoLowerBody(Transform* parent) {
  auto* go = GameObject::Create("IsoLowerBody", parent);
  go->AddComponent<foundation::IsoObject>();
  auto* axis = GameObject::Create("Axis", go->transform());
  go->AddComponent<script::IsoPrefabControl>()->m_axisTransform = axis->transform();
  return go;
}

GameObject* BuildTheaterLowerBody(Transform* parent) {
  auto* go = GameObject::Create("TheaterLowerBody", parent);
  go->AddComponent<script::TheaterPrefabControl>();
  return go;
}

// --- props ---

// A title card whose text runs in a column, as a caption on a hanging scroll would.
GameObject* BuildCaption(Transform* parent, const std::string& name, const std::string& text) {
  auto* rt = DB::NewRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {120, 420});
  DB::AddPanel(rt, Paper, "UI/dialog_frame");
  // Laid out as one line across the card's length, then turned into a column.
  auto* line = DB::NewRect("Text", rt, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 100});
  DB::AddText(line, text, 36, TextAnchor::MiddleCenter, Ink)->gameObject()->AddComponent<foundation::VerticalTextMeshModifier>();
  rt->gameObject()->AddComponent<script::CanvasPrefabControl>();
  return rt->gameObject();
}

// A letter on the screen: a look only, carried by the canvas lower body.
GameObject* BuildLetter(Transform* parent) {
  auto* rt = DB::NewRect("Letter", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {260, 180});
  DB::AddPanel(rt, Color(1, 0.98f, 0.9f, 1), "UI/dialog_frame");
  DB::AddText(rt, "✉ ハナより", 30, TextAnchor::MiddleCenter, Ink);
  return rt->gameObject();
}

// A lantern on the field: a look only, carried by the isometric lower body.
GameObject* BuildLantern(Transform* parent) {
  auto* go = GameObject::Create("Lantern", parent);
  Shape("Post", go->transform(), MeshRenderer::Shape::Cube, {0, 0.5f, 0}, {0.12f, 1, 0.12f}, Color(0.35f, 0.3f, 0.25f));
  Shape("Light", go->transform(), MeshRenderer::Shape::Sphere, {0, 1.1f, 0}, {0.4f, 0.4f, 0.4f}, Color(1, 0.85f, 0.4f), 1);
  return go;
}

// A bird that walks the field by itself: it carries its own isometric control.
GameObject* BuildBird(Transform* parent) {
  auto* go = GameObject::Create("Bird", parent);
  go->AddComponent<foundation::IsoObject>();
  auto* body = GameObject::Create("Body", go->transform());
  Shape("Figure", body->transform(), MeshRenderer::Shape::Sphere, {0, 0.3f, 0}, {0.5f, 0.4f, 0.4f}, Color(0.95f, 0.95f, 1), 1);
  Shape("Beak", body->transform(), MeshRenderer::Shape::Cube, {0, 0.32f, -0.25f}, {0.1f, 0.08f, 0.12f}, Color(0.95f, 0.6f, 0.2f), 2);
  auto* control = go->AddComponent<script::IsoPrefabControl>();
  control->m_axisTransform = body->transform();
  control->m_rotTransform = body->transform();
  return go;
}

// A chair of the room, loaded in the group the field change clears.
GameObject* BuildChair(Transform* parent) {
  auto* go = GameObject::Create("Chair", parent);
  Shape("Seat", go->transform(), MeshRenderer::Shape::Cube, {0, 0.4f, 0}, {0.6f, 0.12f, 0.6f}, Color(0.6f, 0.42f, 0.28f));
  Shape("Back", go->transform(), MeshRenderer::Shape::Cube, {0, 0.8f, 0.25f}, {0.6f, 0.7f, 0.1f}, Color(0.55f, 0.38f, 0.25f));
  return go;
}

constexpr const char* kStageLampLightTag = "StageLampLight";
constexpr double kStageLampGlowSeconds = 2.0;

// The lamp's glow: its light swells and settles over one stretch of the timeline, which the loop clip
// under it repeats for as long as the lamp stands.
std::shared_ptr<TimelineAsset> StageLampGlow() {
  auto asset = std::make_shared<TimelineAsset>();
  asset->name = "StageLampGlow";
  auto glow = std::make_shared<CallbackClipBehaviour>();
  glow->onFrame = [](const ClipFrame& f) {
    if (!f.binding) return;
    const float s = 0.5f + 0.06f * static_cast<float>(std::sin(f.localTime / kStageLampGlowSeconds * 6.2831853));
    f.binding->transform()->SetLocalScale({s, s, s});
  };
  asset->AddTrack("Glow").AddClip("Glow", 0, kStageLampGlowSeconds, glow);
  asset->AddTrack("Control").AddClip("Loop", 0, kStageLampGlowSeconds, std::make_shared<foundation::LoopDirectorBehaviour>());
  asset->fixedDuration = kStageLampGlowSeconds + 1;
  return asset;
}

// A stage lamp that hums where it stands: heard through the theatre's listener. Its glow's timeline finds
// the light by its tag.
GameObject* BuildStageLamp(Transform* parent) {
  auto* go = GameObject::Create("StageLamp", parent);
  Shape("Stand", go->transform(), MeshRenderer::Shape::Cube, {0, 1, 0}, {0.15f, 2, 0.15f}, Color(0.25f, 0.25f, 0.28f));
  Shape("Lamp", go->transform(), MeshRenderer::Shape::Sphere, {0, 2.1f, 0}, {0.5f, 0.5f, 0.5f}, Color(1, 0.92f, 0.6f), 1)
      ->gameObject()
      ->SetTag(kStageLampLightTag);
  // After the light, and set up before it wakes, so the binder finds the light when it is enabled.
  auto* glow = GameObject::Create("Glow", go->transform());
  glow->SetActive(false);
  auto* director = glow->AddComponent<TimelineDirector>();
  director->SetAsset(StageLampGlow());
  director->playOnAwake = true;
  auto* bind = glow->AddComponent<foundation::BindTaggedObjectToTimeline>();
  bind->m_trackName = "Glow";
  bind->m_tagName = kStageLampLightTag;
  glow->SetActive(true);
  auto* hum = go->AddComponent<services::SoundSource3D>();
  hum->m_listenerType = services::ListenerType::Theater;
  hum->m_environmentalSoundCueName = "se_st_pop01";
  return go;
}

// The moon over the theatre: it carries its own theatre control.
GameObject* BuildMoon(Transform* parent) {
  auto* go = GameObject::Create("Moon", parent);
  Shape("Disc", go->transform(), MeshRenderer::Shape::Sphere, {}, {1.2f, 1.2f, 0.2f}, Color(1, 0.97f, 0.8f), 1);
  go->AddComponent<script::TheaterPrefabControl>();
  return go;
}

// A firework over the theatre: it bursts once, for as long as its one state plays, and is gone.
constexpr const char* kFireworkController = R"({"name": "Firework",
  "clips": [{"name": "BurnOut", "length": 1.5}],
  "layers": [{"name": "Base Layer", "default": "BurnOut", "states": [{"name": "BurnOut"}]}]})";

GameObject* BuildFirework(Transform* parent) {
  auto* go = GameObject::Create("Firework", parent);
  const Color sparks[] = {Color(1, 0.5f, 0.45f), Color(1, 0.9f, 0.45f), Color(0.55f, 0.85f, 1)};
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * 1.0472f;  // a sixth of a turn apart
    Shape("Spark", go->transform(), MeshRenderer::Shape::Sphere, {0.8f * std::cos(a), 0.8f * std::sin(a), 0},
          {0.25f, 0.25f, 0.25f}, sparks[i % 3], 1);
  }
  go->AddComponent<script::TheaterPrefabControl>();
  std::string error;
  auto controller = AnimatorController::FromJsonText(kFireworkController, &error);
  if (!controller) Log::Error("StoryProps: the firework's animator does not read: {}", error);
  go->AddComponent<Animator>()->SetController(controller);
  go->AddComponent<puppet::BurnOut>()->Play();
  return go;
}

// A notice that a diary page was written: it fades in at the top of the screen, stands, and fades; the
// one-shot player releases it when its animation has ended.
constexpr const char* kDiaryPageNoticeController = R"({"name": "DiaryPageNotice",
  "clips": [{"name": "Notice", "length": 2.0, "curves": [
    {"path": "", "property": "alpha", "keys": [[0, 0], [0.3, 1], [1.6, 1], [2.0, 0]]}]}],
  "layers": [{"name": "Base Layer", "default": "Notice", "states": [{"name": "Notice"}]}]})";

GameObject* BuildDiaryPageNotice(Transform* parent) {
  auto* rt = DB::NewRect("DiaryPageNotice", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 270}, {460, 64});
  DB::AddPanel(rt, Color(1, 0.98f, 0.92f, 1), "UI/toast_frame");
  DB::AddText(rt, "日記に新しいページがふえました", 26, TextAnchor::MiddleCenter, Ink);
  rt->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
  std::string error;
  auto controller = AnimatorController::FromJsonText(kDiaryPageNoticeController, &error);
  if (!controller) Log::Error("StoryProps: the diary notice's animator does not read: {}", error);
  rt->gameObject()->AddComponent<Animator>()->SetController(controller);
  return rt->gameObject();
}

}  // namespace

void RegisterTemplates() {
  auto& e = Engine::Current();
  e.RegisterTemplate(CanvasLowerBody, BuildCanvasLowerBody);
  e.RegisterTemplate(IsoLowerBody, BuildIsoLowerBody);
  e.RegisterTemplate(TheaterLowerBody, BuildTheaterLowerBody);
  const std::pair<const char*, const char*> captions[] = {
      {"Prop/Canvas/Caption/Theater", "第二話　夜の劇場"},
      {"Prop/Canvas/Caption/Letter", "第三話　森からの手紙"},
  };
  for (const auto& [key, text] : captions) {
    const std::string name = std::string(key).substr(std::string(key).rfind('/') + 1);
    e.RegisterTemplate(key, [name, text = std::string(text)](Transform* parent) { return BuildCaption(parent, name, text); });
  }
  e.RegisterTemplate("Prop/Canvas/Letter", BuildLetter);
  e.RegisterTemplate("Prop/Iso/Lantern", BuildLantern);
  e.RegisterTemplate("Prop/Iso/Bird", BuildBird);
  e.RegisterTemplate("Prop/Iso/Chair", BuildChair);
  e.RegisterTemplate("Prop/Theater/StageLamp", BuildStageLamp);
  e.RegisterTemplate("Prop/Theater/Moon", BuildMoon);
  e.RegisterTemplate("Prop/Theater/Firework", BuildFirework);
  e.RegisterTemplate(ui::OneShot::Address("DiaryPage"), BuildDiaryPageNotice);
}

GameObject* BuildTheaterRoom(Transform* parent) {
  auto* room = GameObject::Create(puppet::PuppetCore::TheaterRoomName, parent);
  room->transform()->SetLocalPosition({0, TheaterHeight, 0});
  Shape("Backdrop", room->transform(), MeshRenderer::Shape::Quad, {0, 3, 6}, {40, 16, 1}, Color(0.32f, 0.08f, 0.12f), -2);
  Shape("Floor", room->transform(), MeshRenderer::Shape::Cube, {0, -0.5f, 2}, {24, 1, 10}, Color(0.45f, 0.3f, 0.2f), -1);
  // The stage is lit for the night: the mixer blends the day into moonlight.
  auto* lights = GameObject::Create("Lights", room->transform());
  auto light = [lights](const char* name, Color color) {
    auto* l = GameObject::Create(name, lights->transform())->AddComponent<Light>();
    l->color = color;
    return l;
  };
  auto* mixer = lights->AddComponent<LightMixer>();
  mixer->m_light1 = light("DayLight", Color(1, 0.97f, 0.9f, 1));
  mixer->m_light2 = light("MoonLight", Color(0.55f, 0.6f, 0.9f, 1));
  mixer->m_cachedLight = light("StageLight", Color::white());
  mixer->m_blend = 1;
  auto* camGo = GameObject::Create("TheaterCamera", room->transform());
  camGo->transform()->SetLocalPosition({0, 1.6f, -10});
  auto* lens = camGo->AddComponent<Camera>();
  lens->orthographic = true;
  lens->orthographicSize = 3;
  lens->depth = 1;
  lens->backgroundColor = Color(0.08f, 0.05f, 0.1f, 1);
  lens->SetEnabled(false);
  // Screens narrower than 16:9 see more of the stage's height, never less of its width.
  camGo->AddComponent<foundation::AutoCameraOrthographicSize>()->orthographicSize = lens->orthographicSize;
  camGo->AddComponent<TheaterCamera>();
  camGo->AddComponent<services::SoundListener3D>();
  return room;
}

script::JsPrefabLoader* AddLoader(Transform* parent, Transform* canvasLayer, Transform* isoPath, Transform* theaterRoom) {
  auto* loader = GameObject::Create("PrefabLoader", parent)->AddComponent<script::JsPrefabLoader>();
  loader->m_groupSettings = {
      {HomeStage::PropGroup, canvasLayer, "", CanvasLowerBody},
      {"Field", isoPath, "", IsoLowerBody},
      {"Furniture", isoPath, "", IsoLowerBody},
      {"Theater", theaterRoom, "", TheaterLowerBody},
  };
  return loader;
}

}  // namespace field::StoryProps
