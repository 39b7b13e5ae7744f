/*
 * Builds the placeholder characters in code and hands the engine one factory for each template
 * address. A core shell and a body are separate templates: the shell carries PuppetCore, the axis
 * and the tap collider, while a body carries the shapes, animator, voice and face. Both are put
 * together under an inactive root; a body switches itself on at the end, but a shell is returned
 * still off. While a body is live, PlaceholderMouth reads the talk state of its PuppetFace after
 * the frame's updates and turns it into the height of the mouth shape.
 */
#include "puppet/PuppetTemplates.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Renderers.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "puppet/AddressableAnimator.h"
#include "puppet/PuppetCore.h"
#include "puppet/PuppetFace.h"
#include "puppet/PuppetFigure.h"
#include "puppet/PuppetSettings.h"
#include "services/sound/PositionalSound.h"
#include "services/sound/SoundEvents.h"
#include "services/touch/TouchManager.h"

namespace puppet {

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Vector3;

namespace {

struct Look {
  MeshRenderer::Shape shape;
  Vector3 scale;  // of the figure, in theatre units
  Color color;
};

// One shape, build and colour per kind, so the characters tell apart without colour too.
Look LookOf(Kind kind) {
  using S = MeshRenderer::Shape;
  switch (kind) {
    case Kind::Nuvo: return {S::Sphere, {1.0f, 1.0f, 1.0f}, Color(0.98f, 0.78f, 0.30f)};
    case Kind::Fennik: return {S::Cube, {0.8f, 1.2f, 0.8f}, Color(0.90f, 0.45f, 0.25f)};
    case Kind::Irno: return {S::Sphere, {0.8f, 1.3f, 0.8f}, Color(0.55f, 0.75f, 0.95f)};
    case Kind::Belgo: return {S::Cube, {1.3f, 0.9f, 1.0f}, Color(0.50f, 0.40f, 0.32f)};
    case Kind::Waddix: return {S::Sphere, {1.3f, 0.8f, 1.0f}, Color(0.30f, 0.62f, 0.55f)};
    case Kind::Dace: return {S::Cube, {0.7f, 1.4f, 0.7f}, Color(0.72f, 0.45f, 0.80f)};
    case Kind::Hemi: return {S::Quad, {1.1f, 1.1f, 1.0f}, Color(0.92f, 0.55f, 0.68f)};
  }
  // Reached by a value outside the cases above, such as an integer cast to Kind: the caller still
  // gets a visible white shape of unit size.
  return {S::Sphere, Vector3::one(), Color::white()};
}


GameObject* MakeBody(Kind kind, const std::string& body, HabitatType habitat, engine::Transform* parent) {
  const Look look = LookOf(kind);
  // Field bodies are built at 0.8 of the theatre size. MakeCore shrinks the tap collider by the
  // same factor, so the two numbers must change together.
  const float unit = habitat == HabitatType::Field ? 0.8f : 1.0f;
  auto* root = GameObject::Create("Body", parent);
  root->SetActive(false);  // filled in before anything of it wakes
  // The motions move "Bob"; the figure keeps its own placement under it.
  auto* bob = GameObject::Create("Bob", root->transform());
  // Raising the figure by half its scaled height puts its foot on the body's origin: a Fennik in
  // the field is 1.2 * 0.8 = 0.96 high and sits at y 0.48.
  MeshRenderer* figure = Shape("Figure", bob->transform(), look.shape, {0, 0.5f * look.scale.y * unit, 0},
                               look.scale * unit, look.color, 0);
  // The face parts and the cap hang under the scaled figure, so their positions and sizes are
  // fractions of it: an eye 0.12 wide comes out 0.156 wide on a theatre Belgo, whose width is 1.3.
  engine::Transform* figureNode = figure->transform();
  // The face on the figure's front (towards the camera).
  const float faceZ = -0.5f;
  const Color eye(0.12f, 0.1f, 0.12f);
  MeshRenderer* eyeL = Shape("EyeL", figureNode, MeshRenderer::Shape::Sphere, {-0.18f, 0.12f, faceZ}, {0.12f, 0.14f, 0.05f}, eye, 2);
  MeshRenderer* eyeR = Shape("EyeR", figureNode, MeshRenderer::Shape::Sphere, {0.18f, 0.12f, faceZ}, {0.12f, 0.14f, 0.05f}, eye, 2);
  // The object name is part of the contract: PlaceholderMouth passes it to PuppetFace::MouthOpen
  // to ask about this mouth.
  auto* mouth = Shape("mouth", figureNode, MeshRenderer::Shape::Quad, {0, -0.16f, faceZ}, {0.26f, 0.04f, 1},
                      Color(0.55f, 0.12f, 0.15f), 2);
  // The mouth is the face the figure shows to the front: turned upside down (it looks the same), it points
  // its down along the body's up while the figure stands, the first of the four faces.
  mouth->transform()->SetLocalEulerAngles({0, 0, 180});
  // The cap is the one mark of a costume among these shapes, and every body name other than
  // "Normal" gets it.
  if (body != "Normal")
    Shape("Cap", figureNode, MeshRenderer::Shape::Cube, {0, 0.55f, 0}, {0.7f, 0.18f, 0.7f}, Color(0.35f, 0.45f, 0.85f), 1);
  DressFigure(kind, body, habitat, bob->transform());

  root->AddComponent<engine::Animator>();
  auto* anim = root->AddComponent<AddressableAnimator>();
  anim->m_animAddressTemplate = "puppet/anim/{0}.json";
  anim->m_preloadAnimations = {"tati", "walk", "talk"};
  anim->defaultAnimation = "tati";
  root->AddComponent<foundation::AnimatedFaceID>();
  // A face change is heard where the character stands, through the listener of its habitat.
  auto* voice = root->AddComponent<services::SoundSource3D>();
  voice->m_listenerType = habitat == HabitatType::Field ? services::ListenerType::Field : services::ListenerType::Theater;
  root->AddComponent<services::SoundAnimationEvent>()->m_3DSoundSource = voice;
  auto* face = root->AddComponent<PuppetFace>();
  face->m_bodyObject = root->transform();
  face->m_faceTargets = {mouth, eyeL, eyeR, figure};
  auto* talking = root->AddComponent<PlaceholderMouth>();
  talking->face = face;
  talking->mouth = mouth->transform();
  root->SetActive(true);
  return root;
}

GameObject* MakeCore(HabitatType habitat, engine::Transform* parent) {
  auto* root = GameObject::Create(habitat == HabitatType::Field ? "FieldPuppet" : "TheaterPuppet", parent);
  root->SetActive(false);
  root->SetLayer(services::TouchGestureLayerNo);
  auto* axis = GameObject::Create("Axis", root->transform());
  auto* core = root->AddComponent<PuppetCore>();
  core->m_axis = axis->transform();
  core->SetHabitat(habitat);
  auto* collider = root->AddComponent<engine::BoxCollider>();
  const float unit = habitat == HabitatType::Field ? 0.8f : 1.0f;
  // The box reaches a little below the origin: y runs from -0.1 to 1.3 in the theatre and from
  // -0.08 to 1.04 in the field.
  collider->center = {0, 0.6f * unit, 0};
  collider->size = Vector3{1.2f, 1.4f, 1.2f} * unit;
  // Shown by the loader once kind, habitat and body are set.
  return root;
}

}  // namespace

MeshRenderer* Shape(const char* name, engine::Transform* parent, MeshRenderer::Shape shape, Vector3 pos, Vector3 scale,
                    Color color, int order) {
  auto* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalScale(scale);
  auto* r = go->AddComponent<MeshRenderer>();
  r->shape = shape;
  r->SetColor(color);
  r->SetSortingOrder(order);
  return r;
}

const char* KindName(Kind kind) {
  // Indexed by the integer value of Kind, so the names must stay in the order of the enum and
  // number KindCount. A value out of range gives an empty name instead of a read past the table.
  static const char* const names[] = {"Nuvo", "Fennik", "Irno", "Belgo", "Waddix", "Dace", "Hemi"};
  const int i = static_cast<int>(kind);
  return i >= 0 && i < KindCount ? names[i] : "";
}

// A field Irno in pyjamas has the address "Puppet/Irno/Pajama/Field". Registration builds its keys
// here too, so a lookup made through this function matches them.
std::string BodyAddress(Kind kind, const std::string& body, HabitatType habitat) {
  return std::string("Puppet/") + KindName(kind) + "/" + body + (habitat == HabitatType::Field ? "/Field" : "/Theater");
}

void RegisterPuppetTemplates(engine::Engine& engine) {
  engine.RegisterTemplate(FieldCoreTemplate, [](engine::Transform* parent) { return MakeCore(HabitatType::Field, parent); });
  engine.RegisterTemplate(TheaterCoreTemplate,
                          [](engine::Transform* parent) { return MakeCore(HabitatType::Theater, parent); });
  for (int k = 0; k < KindCount; ++k)
    for (const char* body : PlaceholderBodies)
      for (HabitatType habitat : {HabitatType::Field, HabitatType::Theater}) {
        // The factory runs long after the loop has ended, so it captures its own copies of the
        // kind, the name and the habitat.
        const Kind kind = static_cast<Kind>(k);
        const std::string name = body;
        engine.RegisterTemplate(BodyAddress(kind, name, habitat),
                                [kind, name, habitat](engine::Transform* parent) { return MakeBody(kind, name, habitat, parent); });
      }
}

void RegisterPuppetContent(engine::Engine& engine) {
  RegisterPuppetTemplates(engine);
  PuppetSettings::Register();
}

void PlaceholderMouth::LateUpdate() {
  auto* f = face.Get();
  auto* m = mouth.Get();
  // With either handle empty the mouth keeps its last height and m_open its last value.
  if (!f || !m) return;
  m_open = f->IsTalk() && f->MouthOpen(m->gameObject()->name());
  Vector3 s = m->localScale();
  // Width and depth stay as MakeBody set them. The default closed height of 0.04 equals the height
  // the mouth is built with, so a silent character does not change on its first frame.
  s.y = m_open ? openHeight : closedHeight;
  m->SetLocalScale(s);
}

}  // namespace puppet
